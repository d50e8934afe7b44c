#include "core/BusInstanceGate.h"
#include "program/ProgramObjects.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "peers/CompanionMailbox.h"
#include "peers/CompanionMessages.h"
#include "profile/Registry.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/StalledRead.h"
#include "ui/WorkOffUiThread.h"
#include "winmsg/LocalPeerBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <stdlib.h>

using testing_support::MessageBoxes;

// Each test runs the program on roots, settings and a bus of its own, and leaves the process as it found it.
class ProgramCompanions : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
        RegReloadStore();
        MessageBoxes().Install();
        MessageBoxes().Reset();
    }

    void TearDown() override
    {
        MessageBoxes().Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        *TheCalibrationList().GetCurrentCalibration() = savedCurrent;
        QDir::setCurrent(workingFolder);
        RegReloadStore();
    }

    QTemporaryDir root, config, runtime;
    const QString workingFolder = QDir::currentPath();
    const CCalibKeeper savedCurrent = *TheCalibrationList().GetCurrentCalibration();
};

// A companion's quit request is a close: with a modified document the user is asked, and Cancel keeps the
// program, its window and the document.
TEST_F(ProgramCompanions, QuitRequestAsksAboutUnsavedDocumentsAsACloseDoes)
{
    {
        ProgramObjects program({QStringLiteral("Vistrel"), QStringLiteral("--root"), root.path()}, "/opt/x/Vistrel");
        CVistrelApp& app = program.App();
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(program.Companions(), nullptr);
        CVistrelDoc* doc = app.NewDocument("Kept");
        doc->SetModifiedFlag(true);
        QWidget* window = app.GetMainWnd()->Widget();
        window->show();

        MessageBoxes().QueueAnswers({IDCANCEL});
        LocalPeerBus companion;
        const PeerReply reply = companion.SendMessage(QString::fromLatin1(kMainWindowClassName),
                                                      QString::fromLatin1(companion::kTlvCommand),
                                                      companion::kTlvQuit, 0);
        EXPECT_TRUE(reply.delivered);
        EXPECT_EQ(reply.result, 1);
        QElapsedTimer timer;
        timer.start();
        while (MessageBoxes().Boxes().empty() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(program.Documents().Documents(), std::vector<CVistrelDoc*>{doc});

        doc->SetModifiedFlag(false);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
}

// A companion's quit while a picture is being read from a share that stopped answering: the sender has its answer,
// the read is given up at once (the program does not wait for it), and the close asks about the other documents
// as ever; Cancel keeps the program running without the given-up picture.
TEST_F(ProgramCompanions, QuitDuringAStalledOpenGivesTheOpenUp)
{
    const testing_support::StalledRead stalled;
    {
        ProgramObjects program({QStringLiteral("Vistrel"), QStringLiteral("--root"), root.path()}, "/opt/x/Vistrel");
        CVistrelApp& app = program.App();
        ASSERT_TRUE(app.InitInstance());
        CVistrelDoc* doc = app.NewDocument("Kept");
        doc->SetModifiedFlag(true);
        QWidget* window = app.GetMainWnd()->Widget();
        window->show();
        program.Documents().SetImageFileReader(
            [stalled](const std::string&, CQvImage&, QvCodecReadNote&, QvCodecReadFailure&) {
                stalled.Wait();
                return false;
            });

        const auto sendFromAnotherThread = [](std::function<PeerReply(LocalPeerBus&)> send) {
            auto reply = std::make_shared<std::atomic<int>>(-1);  // -1 waiting, then 0 or the result + 1
            // A QThread: the socket's notifiers need the event dispatcher it starts with.
            QThread* thread = QThread::create([send = std::move(send), reply] {
                LocalPeerBus companion;
                const PeerReply answer = send(companion);
                *reply = answer.delivered ? static_cast<int>(answer.result) + 1 : 0;
            });
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            thread->start();
            return reply;
        };
        const QString mainWindow = QString::fromLatin1(kMainWindowClassName);
        std::string block(260, '\0');
        block.replace(0, 21, "/share/gone/slide.png");
        const auto copied = sendFromAnotherThread([=](LocalPeerBus& bus) {
            return bus.SendCopyData(mainWindow, companion::kCopyImagePath, QByteArray::fromStdString(block), 20000);
        });
        // The program waits for the read in a loop of its own: the companion's quit is sent from a timer it serves,
        // once the read has begun and the hand-over was answered.
        MessageBoxes().QueueAnswers({IDCANCEL});
        std::shared_ptr<std::atomic<int>> quit;
        bool readingWhenQuitSent = false;
        QTimer companionQuits;
        QObject::connect(&companionQuits, &QTimer::timeout, [&] {
            if (!stalled.Entered() || *copied < 0)
                return;
            companionQuits.stop();
            readingWhenQuitSent = UiThreadIsWaitingForWork();
            quit = sendFromAnotherThread([=](LocalPeerBus& bus) {
                return bus.SendMessage(mainWindow, QString::fromLatin1(companion::kTlvCommand), companion::kTlvQuit,
                                       0, 20000);
            });
        });
        companionQuits.start(10);
        QElapsedTimer timer;
        timer.start();
        while ((MessageBoxes().Boxes().empty() || !quit || *quit < 0) && timer.elapsed() < 40000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(quit);
        EXPECT_TRUE(readingWhenQuitSent);
        EXPECT_EQ(*copied, 2) << "answered, taken";
        EXPECT_EQ(*quit, 2) << "answered";
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << "the save prompt for the other document";
        EXPECT_FALSE(UiThreadIsWaitingForWork());
        EXPECT_FALSE(stalled.Returned()) << "the read was not waited for";
        EXPECT_EQ(GivenUpWorkStillRunning(), 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(program.Documents().Documents(), std::vector<CVistrelDoc*>{doc});

        doc->SetModifiedFlag(false);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    stalled.Release();
}
