#pragma once

#include <QtGlobal>


// A call refused with EMFILE, ENFILE or ENOMEM may succeed once descriptors or memory
// are released elsewhere. Unlike a refusal for good (no permission, gone, not a
// folder), such a failure must never be taken for an empty folder.
bool isShortage(int error);

// Paces the tries of a call refused for a shortage: pauses that grow to a few tens of
// milliseconds, for as long as something in the process that holds descriptors (a
// walk) still moves on. Once nothing has moved for a while, waiting longer cannot
// help and again() gives up.
class ShortageWait
{
public:
    ShortageWait();

    // Waits before the next try; false, at once, when the wait is given up.
    bool again();

    // One walk at a time, once short of descriptors, goes on: taken (holding no
    // descriptor) by a walk that met a shortage, kept until that walk ends. Walks
    // short of descriptors together would each take a few of what one of them needs,
    // and none would get on. Taken again on a thread that has it, it is not waited for.
    class Turn
    {
    public:
        Turn() = default;
        ~Turn() { release(); }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        void take();
        void release();

    private:
        bool m_taken = false;
    };

    // Told by what holds descriptors for a while that it moved on, so that those
    // waiting for descriptors wait on.
    static void noteProgress();

private:
    quint64 m_progressSeen = 0;
    qint64 m_still = 0;     // ms waited since progress was last seen
    qint64 m_pauseMs = 1;
};
