// Two objects made before main take a serial number each from one counter;
// the debugger output shows the counter after each (1, then 2), which tells a
// listener that static initialisation ran.
#include "platform/debug_output.h"

namespace {

int gInstanceNum = 0;

class CInstanceSerial {
public:
    CInstanceSerial() : m_serial(gInstanceNum++)
    {
        debugPrint("**** ... now instanceNum = %d\n", gInstanceNum);
    }
    int m_serial;
};

CInstanceSerial gFirstInstance;
CInstanceSerial gSecondInstance;

}  // namespace
