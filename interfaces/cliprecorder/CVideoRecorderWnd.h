// The recorder's window: Record asks for a file (the save dialog asks before replacing one) and starts writing the
// live frames, Stop finishes the file, a label counts the frames written. Closing finishes a recording first.
// Widgets by objectName: "recordButton", "stopButton", "frameCounter", "fileLabel". UI thread.
#pragma once

#include "CClipRecorderManager.h"

#include <QWidget>

#include <memory>

class ClipWriter;
class QLabel;
class QPushButton;
class QTimer;

class VISTREL_EXPORT CVideoRecorderWnd : public QWidget
{
public:
    CVideoRecorderWnd(CClipRecorderManager& manager, QWidget* parent);
    ~CVideoRecorderWnd() override;

    // Record: asks for the file and starts; false when cancelled or no camera delivers frames.
    bool Record();
    // Stop: finishes the file; false when it could not be written whole (the user is told).
    bool Stop();
    bool IsRecording() const;
    int FramesWritten() const;

private:
    void TakeFrames();
    void GiveFramesBack();
    void Refresh();
    bool Finish();

    CClipRecorderManager& m_manager;
    std::shared_ptr<ClipWriter> m_writer;
    QPushButton* m_record = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_file = nullptr;
    QTimer* m_refresh = nullptr;
    bool m_takesFrames = false;
};
