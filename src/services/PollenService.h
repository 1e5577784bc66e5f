#pragma once

#include "model/PollenTypes.h"

#include <QString>

#include <optional>

// The Ambee pollen API: the dominant pollen type at a place. Blocks; run it on a worker
// thread. Nothing when the answer carries no count; throws what Net and the JSON decoder
// throw. The key goes out only in the request's "x-api-key" header.
class AmbeePollenService {
public:
    AmbeePollenService() = delete;

    static std::optional<PollenSnapshot> fetch(double latitude, double longitude,
                                               const QString& key);
};

// The pollen-forecast site's 0–12 index for a US ZIP code. Blocks; run it on a worker
// thread. Nothing, without a request, for a code without exactly five numeric characters;
// nothing when the answer has no usable period; throws what Net and the JSON decoder throw.
class PollenComService {
public:
    PollenComService() = delete;

    static std::optional<PollenSnapshot> fetch(const QString& zip);
};
