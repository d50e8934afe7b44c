// Writes the frames handed to it into a video file at a steady 25 frames per second: each tick takes the newest
// frame, so a frame shows more than once when the camera is slower and frames are skipped when it is faster, and the
// video plays as long as the recording lasted. Motion JPEG in AVI, which every player opens. The file replaces the
// chosen one only when the recording ended whole (the project's atomic writer); nothing is left behind otherwise.
//
// Threads: Push from any thread, never waiting for the encoder; the rest from the owner's thread. The encoder runs
// on a thread of its own.
#pragma once

#include "types/WinRecords.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClipWriter
{
public:
    static constexpr int kFramesPerSecond = 25;

    ClipWriter() = default;
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Starts a recording into `path` of frames `width` x `height`. False when one runs already or the size is not
    // positive.
    bool Start(const std::string& path, int width, int height);
    // Ends the recording and waits (bounded) for the file to be finished. True when the file was written whole.
    bool Stop();
    bool IsRecording() const { return m_recording; }
    // True once the encoder gave up on its own (the file could not be written) and Stop was not called yet; Stop
    // then answers false.
    bool EndedByItself() const { return !m_recording && m_thread.joinable(); }
    // Frames written to the file so far.
    int Written() const { return m_written; }

    // A frame as the acquisition host hands it: a packed DIB of 8 (grey), 24 or 32 bits per pixel, bottom-up or
    // top-down (negative height). Ignored while not recording and when its size is not the recording's.
    void Push(const BITMAPINFOHEADER* dib);

    // Whether videos can be written here (GStreamer with its encoder and muxer); else why not.
    static bool Available(std::string& why);

private:
    void Run();
    bool Encode(int fd);

    std::string m_path;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;  // bytes per row of the frames written: BGR, 4-byte aligned
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<uint8_t> m_latest;  // top-down BGR rows of the newest frame
    bool m_hasFrame = false;
    bool m_stop = false;
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_fileWritten{false};
    std::atomic<int> m_written{0};
};
