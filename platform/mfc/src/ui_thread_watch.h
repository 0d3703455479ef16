// Inside the MFC layer only: a watch on the UI thread.
#pragma once

// Starts a thread that ends the process with STATUS_STACK_OVERFLOW when the
// calling thread ends while the process goes on. Under Wine a stack overflow
// inside a window callback ends the thread before any handler runs; the
// process would then end with whatever code its last thread leaves, 0 among
// them.
void AfxWatchUiThread ();
