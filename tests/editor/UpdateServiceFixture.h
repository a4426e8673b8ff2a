#pragma once

#include "foundation/Utilities.h"
#include "support/MessagePump.h"
#include "support/UpdateServiceSetup.h"

#include <gtest/gtest.h>

namespace kestrin::test
{
/** An update thread of the test's own talking to a loopback server, with downloads and
    revealed files kept in a temporary folder. */
class UpdateServiceFixture : public testing::Test, public DownloadUpdateThread::Listener, protected UpdateServiceSetup
{
protected:
    void SetUp() override
    {
        startServices();
        thread.addListener (this);
    }

    void TearDown() override
    {
        thread.removeListener (this);
        stopServices();
    }

    void downloadUpdateThreadFinished() override { ++passes; }

    /** Starts the thread and waits for the end of its pass. */
    void runJobs()
    {
        const auto before = passes;
        thread.startIfIdle();
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return passes > before && ! thread.isThreadRunning(); }));
    }

    /** Offers version 4.5 with an installer at the server's path. */
    void offerUpdate (const juce::String& installerPath, const juce::String& installerBytes)
    {
        server.answer (softwareCheckTarget,
                       LoopbackHttpServer::text ("<marbelle-updates><Software-Updates><update product=\"vlm\" name=\"Kestrin Velmora 4.5\" "
                                                 "version=\"4.5.0\"><change-log>Faster.</change-log><downloads><download "
                                                 "platform=\"Win64\" runtime=\"vst3\"><url>"
                                                 + server.base() + installerPath.substring (1) + "</url><md5>"
                                                 + md5HexOfText (installerBytes) + "</md5></download></downloads></update>"
                                                   "</Software-Updates></marbelle-updates>"));
    }

    int passes = 0;
};
}
