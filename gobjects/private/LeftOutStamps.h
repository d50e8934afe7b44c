// The image stamps a stream reader leaves out because their pictures cannot be drawn. A stamp's record is still read
// to its end (its picture size says where the next record starts), so one damaged picture costs that stamp alone;
// the reader of the whole stream then drops the stamp and tells the user once, after the stream read. Per thread:
// a stream read on another thread collects its own. Internal to the library.
#pragma once

#include <vector>

class CQvGObject;

class LeftOutStamps
{
public:
    // Collects the stamps read on this thread until destroyed.
    LeftOutStamps();
    ~LeftOutStamps();
    LeftOutStamps(const LeftOutStamps&) = delete;
    LeftOutStamps& operator=(const LeftOutStamps&) = delete;

    // A stamp read on this thread whose picture cannot be used: it holds none. Without a collector (a record read
    // on its own) the user is told at once.
    static void Note(const CQvGObject* stamp);
    // Whether the collector of this thread noted obj, which the stream's reader then leaves out; obj is forgotten
    // (it is about to be deleted, and another object may be made at its address).
    static bool TakeLeftOut(const CQvGObject* obj);

    // One message box when any stamp was noted; nothing otherwise.
    void TellUser() const;

private:
    std::vector<const CQvGObject*> m_stamps;  // noted and not taken yet
    int m_noted = 0;
    LeftOutStamps* m_outer;
};
