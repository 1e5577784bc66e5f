#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>

#include <cstddef>

namespace json {

// The document with every array, at any depth, cut to its first maxItems elements, read in
// one pass without building the tree, so that an answer of absurd length costs no more than
// the part of it that is used. What is cut is only scanned for where it ends; throws
// DecodeError as parseBytes does when the document's structure is broken.
QByteArray cutArrays(const QByteArray& bytes, std::size_t maxItems);

// A document that is a list, with only its last maxItems elements kept, each as it was: for
// answers whose newest entries come last. What is dropped is only scanned for where it ends;
// any other document is cut as cutArrays does. Throws DecodeError as parseBytes does when the
// document's structure is broken.
QByteArray keepLastItems(const QByteArray& bytes, std::size_t maxItems);

// decodeBytes of the document with its arrays cut to maxItems.
template <class T> T decodeBytesCut(const QByteArray& bytes, std::size_t maxItems)
{
    return decode<T>(parseBytes(cutArrays(bytes, maxItems)));
}

} // namespace json
