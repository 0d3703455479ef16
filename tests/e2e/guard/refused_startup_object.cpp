// A program on the same start-up whose startup class is not a CZorUserApp:
// the application instance refuses the object it made from the record.
#include "zorvane/zorvane.h"

const RUNTIME_CLASS_INFO* GetStartupRuntimeClass ()
{
    return CZorObjectArray::sGetRuntimeClass ();
}

// Never reached: the start-up ends before it.
int RunStartup ()
{
    return g_objZorApp.GetZorAppObject () != NULL ? 1 : 0;
}
