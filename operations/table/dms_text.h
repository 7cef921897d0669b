#pragma once
// Angles as degrees-minutes-seconds and degrees-decimal-minutes texts. The
// splitting of an angle into its parts lives here only: every text of an
// angle (table fields, the identify window's location line) is laid out from
// `split_degrees`.
#include <cstdint>
#include <string>

// Formats of the angular texts.
enum class angular_format { DMS = 0, DDM = 1 };

// An angle rounded once, at the last digit shown, and split into absolute
// parts, so that no rounding can show 60 seconds or 60 minutes: the carry goes
// into the minutes and the degrees.
struct sexagesimal_angle {
    // The rounded angle is below zero (an angle that rounds to 0 is not).
    bool negative = false;
    std::int64_t degrees = 0;
    std::int64_t minutes = 0;
    // DMS: the seconds; DDM: 0 (the fraction is in `decimal_minutes`).
    double seconds = 0;
    // DDM: the minutes with their fraction; DMS: the whole minutes.
    double decimal_minutes = 0;
};

// `degrees` split for `format`, with `decimals` digits after the point of
// the seconds (DMS) or of the minutes (DDM); decimals from 0 to 6.
sexagesimal_angle split_degrees(double degrees, angular_format format, int decimals);

// The angle packed as D.MMSSss: degrees, plus minutes / 100, plus seconds /
// 10000, seconds rounded to hundredths; the sign is the angle's. Whole turns
// are taken off first.
double radians_to_dms(double radians);

// "D° M' S.ss\" " (DMS) or "D° M.mmm' " (DDM) followed by E or W for a
// longitude and N or S for a latitude; 0 counts as E and N.
std::wstring format_dms(double radians, bool is_longitude, angular_format format = angular_format::DMS);
