/*
 * Keeps the pseudo-colour lookup tables: the palettes read from a folder plus two built-in ramps,
 * the current 256-entry table, and one saved previous table. LoadPalettes rebuilds the palette and
 * name lists and resets the current table to the identity. SelectByName copies a palette's entries
 * into the current table. MakeRandom first saves the current table into m_previous and then draws
 * a new one from m_random, and RestorePrevious copies the saved table back. Every table stores
 * three bytes per entry, blue, green, red.
 */
#include "chromex/PseudoColorTable.h"

#include <QDir>
#include <QString>

#include <algorithm>

namespace chromex {

namespace {

// These are the ten possible per-entry steps of a random table. Zero is not among them, so every
// colour channel moves at each entry.
constexpr double kSteps[10] = {-4, -3, -2, -1.5, -1, 1, 1.5, 2, 3, 4};

// With redFirst, red falls from 255 at entry 0 to 0 at entry 255 while blue rises; without it, the
// reverse. Green is always 0. For example, entry 10 of the red-first ramp is blue 10, red 245.
CPseudoColorPalette Ramp(const char* name, bool redFirst)
{
    CPseudoColorPalette palette;
    palette.name = name;
    for (int i = 0; i < 256; ++i) {
        const int red = redFirst ? 255 - i : i;
        palette.entries[3 * static_cast<size_t>(i)] = static_cast<uint8_t>(255 - red);  // blue
        palette.entries[3 * static_cast<size_t>(i) + 1] = 0;
        palette.entries[3 * static_cast<size_t>(i) + 2] = static_cast<uint8_t>(red);
    }
    return palette;
}

}  // namespace

double RandomStep(int draw)
{
    // The draw is scaled to 0..10 in 64-bit arithmetic. For example, draw 16384 gives 163840 /
    // 32767 = 5, which is step 1, and draw 32767 gives 10, which is clamped to 9.
    const int index = std::clamp(static_cast<int>(static_cast<long long>(draw) * 10 / kRandomMax), 0, 9);
    return kSteps[index];
}

CPseudoColorTable::CPseudoColorTable(uint32_t seed) : m_random(seed)
{
    // The table starts as the identity, each entry grey at its own level, and has no palettes
    // until LoadPalettes.
    MakeIdentity();
}

void CPseudoColorTable::LoadPalettes(const std::string& folder, std::vector<std::string>* refused)
{
    m_palettes.clear();
    m_names.clear();
    // The previous table is dropped along with the palettes, so RestorePrevious fails until the
    // next MakeRandom.
    m_previous.reset();
    if (!folder.empty()) {
        const QDir dir(QString::fromStdString(folder));
        // By name, so the palette applied first does not depend on the file system's order.
        const QStringList files = dir.entryList({QStringLiteral("*.pcu")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            CPseudoColorPalette palette;
            if (ReadPaletteFile(dir.filePath(file).toStdString(), palette))
                m_palettes.push_back(std::move(palette));
            else if (refused)
                refused->push_back(file.toStdString());
        }
    }
    // The ramps go after the folder's palettes. SelectByName stops at the first match, so a file
    // palette with the same name wins.
    m_palettes.push_back(Ramp("Red to Blue", true));
    m_palettes.push_back(Ramp("Blue to Red", false));
    for (const CPseudoColorPalette& palette : m_palettes)
        m_names.push_back(palette.name);
    MakeIdentity();
}

bool CPseudoColorTable::SelectByName(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (const CPseudoColorPalette& palette : m_palettes)
        if (QString::fromStdString(palette.name).compare(wanted, Qt::CaseInsensitive) == 0) {
            m_current = palette.entries;
            return true;
        }
    return false;
}

void CPseudoColorTable::MakeIdentity()
{
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            m_current[3 * static_cast<size_t>(i) + c] = static_cast<uint8_t>(i);
}

void CPseudoColorTable::MakeRandom()
{
    // m_previous is allocated once and reused. From then on it holds the table that was current
    // before the latest MakeRandom.
    if (!m_previous)
        m_previous = std::make_unique<CPseudoColorPalette>();
    m_previous->name = "Prev";
    m_previous->entries = m_current;

    double value[3];  // red, green, blue
    double step[3];
    for (double& v : value)
        v = static_cast<double>(m_random.Next()) * 255 / kRandomMax;
    for (double& s : step)
        s = RandomStep(m_random.Next());
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c)
            m_current[3 * static_cast<size_t>(i) + 2 - c] = static_cast<uint8_t>(static_cast<int>(value[c]));
        for (int c = 0; c < 3; ++c) {
            value[c] += step[c];
            // A channel that leaves 0..255 is pinned at the edge and its step is reversed, so it
            // bounces. For example, 253.5 + 4 = 257.5 becomes 255, and the next step is -4.
            if (value[c] > 255) {
                value[c] = 255;
                step[c] = -step[c];
            } else if (value[c] < 0) {
                value[c] = 0;
                step[c] = -step[c];
            }
        }
    }
}

bool CPseudoColorTable::RestorePrevious()
{
    if (!m_previous)
        return false;
    m_current = m_previous->entries;
    return true;
}

}  // namespace chromex
