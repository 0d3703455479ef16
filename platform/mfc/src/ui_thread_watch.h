// Inside the MFC layer only: a watch on the UI thread.
#pragma once

// While AfxWinMain runs, one thread of the process watches the thread that
// runs it, and ends the process with STATUS_STACK_OVERFLOW when the system
// ends that thread. Under Wine a stack overflow inside a window callback ends
// the thread before any handler runs; the process would then end with
// whatever code its last thread leaves, 0 among them. A UI thread that returns
// or calls ExitThread ends in order and is not reported.
class CAfxUiThreadWatch
{
public:
    // Watches the calling thread, unless another thread is watched already.
    CAfxUiThreadWatch () noexcept;
    // The calling thread ends its watch in order.
    ~CAfxUiThreadWatch ();

private:
    bool m_blWatching;

    CAfxUiThreadWatch (const CAfxUiThreadWatch&) = delete;
    CAfxUiThreadWatch& operator= (const CAfxUiThreadWatch&) = delete;
};
