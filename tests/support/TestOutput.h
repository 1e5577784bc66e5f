#pragma once

#include <QString>

// Where tests keep what they write for a person to look at (PNGs): a folder of the build
// tree, whatever the folder the test runs in.
namespace TestOutput {

// The build tree's test folder joined with `relative`; its folder exists afterwards.
QString path(const QString& relative);

} // namespace TestOutput
