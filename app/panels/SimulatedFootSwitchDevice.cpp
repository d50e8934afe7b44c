/*
 * Stands in for the pedal device in tests: Open records the path unless failOpen is set, Transact
 * hands out script bytes in order, and the counters and failFrom let tests count calls and force
 * failures.
 */
#include "panels/CFootSwitchDevice.h"

bool SimulatedFootSwitchDevice::Open(const std::string& path, std::string& error)
{
    if (failOpen) {
        error = "Permission denied";
        return false;
    }
    openedPath = path;
    m_open = true;
    return true;
}

bool SimulatedFootSwitchDevice::Transact(uint8_t (&buffer)[8], std::string& error)
{
    // The index is taken before any check, so failed calls are counted in exchanges too.
    const int index = exchanges++;
    if (!m_open) {
        error = "Bad file descriptor";
        return false;
    }
    if (failFrom >= 0 && index >= failFrom) {
        error = "No such device";
        return false;
    }
    if (m_next < script.size())
        buffer[0] = script[m_next++];
    return true;
}

bool SimulatedFootSwitchDevice::Close(std::string&)
{
    ++closes;
    m_open = false;
    return true;
}
