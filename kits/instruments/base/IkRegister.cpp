#include "kits/instruments/base/IkRegister.h"

#include "kits/instruments/base/IkOpc.h"
#include "kits/instruments/leds/IkLed.h"
#include "platform/gui/ClassRegistry.h"

void RegisterInstrumentKit() {
    // Registering again replaces the entry (and any stand-in registered under the same name).
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.Register<TIkLed>();
    reg.Register<TIkLedRound>();
    reg.Register<TIkLedRectangle>();
    reg.Register<TIkOPCManager>();
}
