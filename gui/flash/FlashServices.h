// FlashServices: what the movie reader and the Flash characters need of the GUI parts engine
// around them. The engine answers with what it has bound at the time of the call.
#pragma once

#include "ICompression.h"
#include "ISurfaceFactory.h"

class FlashServices {
  public:
    virtual IDecompressor* Decompressor() = 0;     // null while none is bound
    virtual ISurfaceFactory* SurfaceFactory() = 0; // null while none is bound
    // Shows the text (in the system's encoding) in the engine's own message box.
    virtual void ShowMessage(const char* text) = 0;
};
