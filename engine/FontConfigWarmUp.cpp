/*
 * Reads the configuration on a thread that the constructor starts and finish() joins.
 */
#include "engine/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace engine {

FontConfigWarmUp::FontConfigWarmUp()
    : m_Reader([] { FcInit(); })
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    // Destroying a std::thread that is still joinable would end the program.
    finish();
}

void FontConfigWarmUp::finish()
{
    if (m_Reader.joinable())
        m_Reader.join();
}

} // namespace engine
