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

namespace zorbench
{
// One block of clicks of one subject; blocks are kept in the order in which
// they ran.
struct CLICK_BLOCK
{
    int m_nSubject;
    int m_nSession;
    // Buttons that the window had before the block's first click.
    int m_nFirstClick;
    // The block's figure: the median or the total of its click times.
    double m_dblUs;
};

// For each block of subject nA whose first click lies in [nFromClick,
// nToClick): its figure over that of subject nB next to it in time, the mean
// of nB's nearest block before it and nearest block after it in the same
// session (one of them at the ends). A load that changes during a run then
// weighs on both sides of each ratio alike.
inline std::vector<double> PairedBlockRatios (const std::vector<CLICK_BLOCK>& aryBlocks, int nA, int nB,
                                              int nFromClick, int nToClick)
{
    std::vector<double> aryRatios;
    for (size_t i = 0; i < aryBlocks.size (); i++)
    {
        const CLICK_BLOCK& a = aryBlocks[i];
        if (a.m_nSubject != nA || a.m_nFirstClick < nFromClick || a.m_nFirstClick >= nToClick || a.m_dblUs <= 0.0)
            continue;
        double dblSum = 0.0;
        int nFound = 0;
        for (size_t j = i; j-- > 0 && aryBlocks[j].m_nSession == a.m_nSession;)
        {
            if (aryBlocks[j].m_nSubject == nB)
            {
                dblSum += aryBlocks[j].m_dblUs;
                nFound++;
                break;
            }
        }
        for (size_t j = i + 1; j < aryBlocks.size () && aryBlocks[j].m_nSession == a.m_nSession; j++)
        {
            if (aryBlocks[j].m_nSubject == nB)
            {
                dblSum += aryBlocks[j].m_dblUs;
                nFound++;
                break;
            }
        }
        if (nFound > 0 && dblSum > 0.0)
            aryRatios.push_back (a.m_dblUs / (dblSum / nFound));
    }
    return aryRatios;
}

// The figures of subject nSubject's blocks whose first click lies in
// [nFromClick, nToClick).
inline std::vector<double> BlockFigures (const std::vector<CLICK_BLOCK>& aryBlocks, int nSubject, int nFromClick,
                                         int nToClick)
{
    std::vector<double> aryValues;
    for (const CLICK_BLOCK& block : aryBlocks)
    {
        if (block.m_nSubject == nSubject && block.m_nFirstClick >= nFromClick && block.m_nFirstClick < nToClick)
            aryValues.push_back (block.m_dblUs);
    }
    return aryValues;
}
}
