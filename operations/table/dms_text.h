#pragma once
// Angles as degrees-minutes-seconds and degrees-decimal-minutes texts.
#include <string>

// Formats of the angular texts.
enum class angular_format { DMS = 0, DDM = 1 };

// The angle packed as D.MMSSss: degrees, plus minutes / 100, plus seconds /
// 10000, seconds rounded to hundredths; the sign is the angle's. Whole turns
// are taken off first.
double radians_to_dms(double radians);

// "D° M' S.ss\" " (DMS) or "D° M.mmm' " (DDM) followed by E or W for a
// longitude and N or S for a latitude; 0 counts as E and N.
std::wstring format_dms(double radians, bool is_longitude, angular_format format = angular_format::DMS);
