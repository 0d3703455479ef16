/*
 * Defines the shared record of the last receiver call and the receiver functions the event tests
 * connect. RecordingReceiver fills the record and answers 100 plus the tag, and OtherReceiver adds
 * 1000 so that a replaced function shows in the result.
 */
#include "event_test_support.h"

namespace eventtest
{
RECEIVED_CALL g_objReceived = {};

void ResetReceived ()
{
    g_objReceived.nCalls = 0;
    g_objReceived.pReceiver = NULL;
    g_objReceived.pSource = NULL;
    g_objReceived.nTag = 0;
}

int RecordingReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag)
{
    g_objReceived.pReceiver = pReceiver;
    g_objReceived.pSource = pSource;
    g_objReceived.nTag = nTag;
    ::InterlockedIncrement (&g_objReceived.nCalls);
    return 100 + nTag;
}

int OtherReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag)
{
    return RecordingReceiver (pReceiver, pSource, nTag) + 1000;
}
}
