#pragma once

#include <QString>

// Number texts for request addresses, the same in every locale.
namespace DecimalText {

// The shortest decimal text that reads back as the same double, always with a fraction
// part and never in exponent form: 10 gives "10.0", -122.4194 stays "-122.4194".
QString shortest(double value);

} // namespace DecimalText
