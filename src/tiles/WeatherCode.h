#pragma once

#include <QString>

// Short labels and symbol names for the WMO weather codes that Open-Meteo reports.
namespace WeatherCode {

// "Clear", "Rain", …; "Cloudy" for any code not listed, negative codes included.
QString label(int code);
// The symbol name drawn for the code; "cloud.fill" for any code not listed.
QString symbol(int code);

} // namespace WeatherCode
