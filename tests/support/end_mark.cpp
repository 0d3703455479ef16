#include "end_mark.h"

namespace zortest
{
namespace
{
class CEndMark : public CZorEventObjectPointer
{
public:
    CEndMark (CZorObject* pTarget, int nMark, std::vector<int>* paryEnded)
        : CZorEventObjectPointer (pTarget), m_nMark (nMark), m_paryEnded (paryEnded)
    {
    }
    ~CEndMark () override { m_paryEnded->push_back (m_nMark); }

private:
    int m_nMark;
    std::vector<int>* m_paryEnded;
};

int IgnoreCreatedInParent (CZorObject*, CZorObject*, int, CZorObject*, int)
{
    return 0;
}
}

void MarkEndOf (rg_zorvane_MFCJieMian_base::CZorWinControl* pControl, int nMark, std::vector<int>* paryEnded)
{
    CEndMark* pMark = ZorNewObject<CEndMark> (pControl, nMark, paryEnded);
    // The slot holds the only reference from here on.
    pControl->m_slotCreatedInParent.SetEventReceiver (&IgnoreCreatedInParent, pMark, 0);
    pMark->Release ();
}
}
