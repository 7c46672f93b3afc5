/*
 * Registers the splash screen, splash progress bar, rich-text label and image list classes with
 * the class registry, plus the event type that takes a QObject* and a double.
 */
#include "kits/styled/SkKitExtras.h"

#include "kits/styled/SkImageList.h"
#include "kits/styled/SkRichLabel.h"
#include "kits/styled/SkSplashProgress.h"
#include "kits/styled/SkSplashScreen.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

void RegisterStyledKitExtras() {
    // A function-level flag makes every call after the first return at once, so each class and
    // event type is registered only once.
    static bool done = false;
    if (done) return;
    done = true;
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<TSkSmoothSplashScreen>();
    r.Register<TSkSplashProgressBar>();
    r.Register<TRTFLabel>();
    r.Register<TSkImageList>();
    RegisterEventType<QObject*, double>();  // OnProgressPositionChanged, OnPositionChanged
}
