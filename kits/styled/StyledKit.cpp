/*
 * Registers the styled kit's component classes with the class registry, along with the handler
 * signatures its events use. A static flag makes every call after the first do nothing.
 */
#include "kits/styled/StyledKit.h"

#include "kits/styled/GdipFill.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkProgressBar.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

void RegisterStyledKit() {
    // The flag is set before anything is registered, so a second call returns at once, even one
    // made while registration is under way.
    static bool done = false;
    if (done) return;
    done = true;
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<TSkTrackBar>();
    r.Register<TRoundPanel>();
    r.Register<TRoundControlPanel>();
    r.Register<TRoundEdit>();
    r.Register<TSkProgressBar>();
    r.Register<TSkOfficeImage>();
    r.Register<TGDIPPictureContainer>();
    r.Register<TSaver>();
    RegisterEventType<QObject*, int>();           // OnControlClick
    RegisterEventType<QObject*, int, QString&>(); // track hint, label and tick texts
    RegisterEventType<QObject*, TCanvas*, TPoint, int, TTickMark, int&, TColor&, TColor&, QString&, bool&>(); // OnDrawTick
}
