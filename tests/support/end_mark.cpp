/*
 * Makes a control report its own destruction: a receiver held only by the control's
 * created-in-parent slot records a mark and may call a callback when it is destroyed.
 */
#include "end_mark.h"

namespace zortest
{
namespace
{
class CEndMark : public CZorEventObjectPointer
{
public:
    CEndMark (CZorObject* pTarget, int nMark, std::vector<int>* paryEnded, void (*pfnAtEnd) (void*),
              void* pvContext)
        : CZorEventObjectPointer (pTarget), m_nMark (nMark), m_paryEnded (paryEnded), m_pfnAtEnd (pfnAtEnd),
          m_pvContext (pvContext)
    {
    }
    // Runs when the slot lets go of the last reference; the mark is appended before the callback,
    // so the callback already finds it in the list.
    ~CEndMark () override
    {
        m_paryEnded->push_back (m_nMark);
        if (m_pfnAtEnd != NULL)
            m_pfnAtEnd (m_pvContext);
    }

private:
    int m_nMark;
    std::vector<int>* m_paryEnded;
    void (*m_pfnAtEnd) (void*);
    void* m_pvContext;
};

int IgnoreCreatedInParent (CZorObject*, CZorObject*, int, CZorObject*, int)
{
    return 0;
}
}

void MarkEndOf (rg_zorvane_MFCJieMian_base::CZorWinControl* pControl, int nMark, std::vector<int>* paryEnded,
                void (*pfnAtEnd) (void*), void* pvContext)
{
    CEndMark* pMark = ZorNewObject<CEndMark> (pControl, nMark, paryEnded, pfnAtEnd, pvContext);
    // The slot holds the only reference from here on.
    pControl->m_slotCreatedInParent.SetEventReceiver (&IgnoreCreatedInParent, pMark, 0);
    pMark->Release ();
}
}
