// Small statistics and clock helpers shared by the benchmark programs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zorbench
{
// The middle value (mean of the two middle ones for an even count); 0 for none.
inline double Median (std::vector<double> aryValues)
{
    if (aryValues.empty ())
        return 0.0;
    std::sort (aryValues.begin (), aryValues.end ());
    size_t n = aryValues.size ();
    return (n % 2 != 0) ? aryValues[n / 2] : (aryValues[n / 2 - 1] + aryValues[n / 2]) / 2.0;
}

inline double MinOf (const std::vector<double>& aryValues)
{
    return aryValues.empty () ? 0.0 : *std::min_element (aryValues.begin (), aryValues.end ());
}

inline double MaxOf (const std::vector<double>& aryValues)
{
    return aryValues.empty () ? 0.0 : *std::max_element (aryValues.begin (), aryValues.end ());
}

// Values [npFirst, npFirst + npCount) of the list, clipped to its end.
inline std::vector<double> Slice (const std::vector<double>& aryValues, size_t npFirst, size_t npCount)
{
    if (npFirst >= aryValues.size ())
        return std::vector<double> ();
    size_t npEnd = std::min (aryValues.size (), npFirst + npCount);
    return std::vector<double> (aryValues.begin () + npFirst, aryValues.begin () + npEnd);
}

// The high-resolution clock in microseconds.
class CStopwatchClock
{
public:
    CStopwatchClock ()
    {
        LARGE_INTEGER li;
        ::QueryPerformanceFrequency (&li);
        m_dblTicksPerUs = static_cast<double> (li.QuadPart) / 1e6;
    }

    static LONGLONG Now ()
    {
        LARGE_INTEGER li;
        ::QueryPerformanceCounter (&li);
        return li.QuadPart;
    }

    double ToUs (LONGLONG npTicks) const { return static_cast<double> (npTicks) / m_dblTicksPerUs; }
    double UsSince (LONGLONG npStart) const { return ToUs (Now () - npStart); }

private:
    double m_dblTicksPerUs;
};
}
