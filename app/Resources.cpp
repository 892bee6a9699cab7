/*
 * Registers the embedded resources once, however often it is called.
 */
#include "app/Resources.h"

#include <QtGlobal>

void initTrackfuseResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    Q_UNUSED(done);
}
