#pragma once

#include "model/JsonCoder.h"

#include <QString>

// A named location: degrees, north and east positive. The same three required keys wherever
// a place is stored (widget settings, temperature-map cities, seismic origins).
struct Place {
    QString name;
    double latitude = 0;
    double longitude = 0;

    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("latitude", latitude);
        v.field("longitude", longitude);
    }
    bool operator==(const Place&) const = default;
};
