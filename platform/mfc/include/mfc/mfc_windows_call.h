// Calls into Windows that can run this thread's window procedures.
//
// AfxWndProc is the boundary between C++ and the system: a C++ exception that
// leaves a window object's handling is caught there and the message fails.
// The exception waits until the Windows call that led into the procedure
// returns; then that call throws it. Every call of the framework into Windows
// that can send messages goes through one of the two wrappers below, so that
// no such call forgets to throw and none throws what another call caught:
// - The first exception caught during a call is the one it throws; later ones
//   are consequences of the same failure.
// - A call made while an exception already waits (clean-up that Windows runs
//   after a failed message) throws nothing of its own.
// - An exception caught while another waits that does not follow from the
//   first (a failure in an unrelated window) cannot be carried: it ends the
//   process at once.
// - A loop of Windows' own between the procedure and the call (a message box,
//   a menu, a move or size loop) is ended, so the exception does not wait for
//   a person: its call returns and throws.
// - An exception that no call of the framework can carry (caught with none on
//   the stack, or during clean-up) ends the process at once through
//   std::terminate, as an exception that nothing handles does.
#pragma once

#include <utility>

class CAfxWindowsCall
{
public:
    CAfxWindowsCall () noexcept;
    ~CAfxWindowsCall ();

    // Whether a message failed during this call, whether or not the call is to
    // throw what was caught (it throws nothing while an earlier one waits).
    bool HasFailed () const noexcept;
    // Ends the call; throws what its window procedures caught.
    void Finish ();
    // Ends the call for clean-up code (destructors, final releases), which must
    // not throw: what was caught is dropped when an exception is already on its
    // way out (it is a consequence of that one), else it ends the process.
    void FinishInCleanup () noexcept;

private:
    void Leave () noexcept;

    bool m_blThrows;
    bool m_blInside;
    unsigned int m_uFailedAtStart;

    CAfxWindowsCall (const CAfxWindowsCall&) = delete;
    CAfxWindowsCall& operator= (const CAfxWindowsCall&) = delete;
};

// Makes the Windows call fn () and gives its result, once what the window
// procedures caught during it has been thrown.
template <class FN>
auto AfxCallWindows (FN&& fn) -> decltype (fn ())
{
    CAfxWindowsCall call;
    auto result = std::forward<FN> (fn) ();
    call.Finish ();
    return result;
}

// The same in clean-up code: never throws.
template <class FN>
auto AfxCallWindowsInCleanup (FN&& fn) noexcept -> decltype (fn ())
{
    CAfxWindowsCall call;
    auto result = std::forward<FN> (fn) ();
    call.FinishInCleanup ();
    return result;
}
