/*
 * Drives the update dialog with real mouse and key events in a test window, while its update
 * thread talks to a local HTTP server. A test puts a status and texts into the thread's
 * mPluginUpdate, by hand or through a check, calls one of the panel's show methods and then reads
 * the label, the captions and the visible parts. An offer made through a check needs
 * offerUpdate(), requestSoftwareUpdateCheck() and runJobs() in that order before the panel is
 * shown. Downloads end on the worker, so those tests wait for the label to change.
 */
#include "editor/UpdateDialogComponent.h"

#include "editor/UpdateServiceFixture.h"
#include "foundation/SettingsFile.h"
#include "gui/DialogTestSupport.h"
#include "processor/KestrinProcess.h"

using namespace kestrin::test;

namespace
{
// Both texts contain the update's name, so they match only when mPluginUpdate.name is "Kestrin
// Velmora 4.5".
constexpr const char* offerText
    = "A new Kestrin Velmora 4.5 update is available online. Do you want to download and install it ?";
constexpr const char* downloadedText
    = "The Kestrin Velmora 4.5 update was downloaded but was not installed. Do you want to install it now ?";

// Holds one panel at half scale in a 554 x 434 window, together with the processor whose settings
// it edits. The panel's parts are reached by child index, so the order in which the panel adds its
// children is part of what these tests depend on.
class UpdateDialogTest : public UpdateServiceFixture
{
protected:
    void SetUp() override
    {
        UpdateServiceFixture::SetUp();
        // Done before the processor is created, so that it cannot pick up settings an earlier test
        // wrote.
        removePluginSettings();
        processor = std::make_unique<KestrinProcess>();
        window.emplace (554, 434);
        panel = &window->add (std::make_unique<UpdateDialogComponent> (*processor, thread));
        // Set before the bounds, so that the layout made by setBounds() already uses the half
        // scale.
        panel->mfScale = 0.5f;
        panel->setBounds (0, 0, 554, 434);
        panel->setVisible (false);
        driver.emplace (*window);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the driver works on the window, the window owns the panel, and
        // the panel refers to the processor and to the fixture's thread.
        driver.reset();
        window.reset();
        processor.reset();
        UpdateServiceFixture::TearDown();
    }

    // An index past the last child gives a null pointer, which must not be dereferenced. The casts
    // below throw std::bad_cast if the child at an index is of another type.
    juce::Component& part (int index) { return *panel->getChildComponent (index); }
    juce::Label& label() { return dynamic_cast<juce::Label&> (part (0)); }
    juce::ToggleButton& toggle() { return dynamic_cast<juce::ToggleButton&> (part (1)); }
    KestrinDrawableButton& later() { return dynamic_cast<KestrinDrawableButton&> (part (2)); }
    KestrinDrawableButton& download() { return dynamic_cast<KestrinDrawableButton&> (part (3)); }
    KestrinDrawableButton& ok() { return dynamic_cast<KestrinDrawableButton&> (part (4)); }
    juce::TextEditor& changeLog() { return dynamic_cast<juce::TextEditor&> (part (5)); }
    juce::Component& progress() { return part (6); }

    /** Which of Later, Download, OK, the change log and the progress bar show. */
    juce::String shown()
    {
        juce::StringArray names;
        const char* labels[] = { "Later", "Download", "OK", "ChangeLog", "Progress" };

        // The names start at child 2, so "OK" at i = 2 is child 4. isVisible() reads each part's
        // own flag, so the answer is the same when the panel itself is hidden.
        for (int i = 0; i < 5; ++i)
            if (part (2 + i).isVisible())
                names.add (labels[i]);

        return names.joinIntoString (",");
    }

    static juce::String caption (KestrinDrawableButton& b) { return b.getCaptionLabel()->getText(); }

    void click (juce::Component& c) { driver->click (driver->centreOf (c)); }

    // The text is compared whole, and messages are dispatched for up to 8 seconds because the
    // worker's result reaches the panel through the message loop.
    bool waitForLabel (const juce::String& text)
    {
        return dispatchMessagesUntil ([&] { return label().getText() == text; }, 8000);
    }

    std::unique_ptr<KestrinProcess> processor;
    std::optional<TestWindow> window;
    std::optional<MouseDriver> driver;
    // Owned by the window; it dangles once TearDown has reset the window.
    UpdateDialogComponent* panel = nullptr;
};
}

// One panel goes through all states in turn, so each step also shows what is carried over from the
// one before, such as the text and change log that remain when the status is noneFound.
TEST_F (UpdateDialogTest, EachStateShowsItsTextAndButtons)
{
    auto& update = thread.mPluginUpdate;
    update.name = "Kestrin Velmora 4.5";

    panel->showContactingServer();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_EQ (label().getText(), "Contacting Internet server...");
    EXPECT_EQ (label().getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (shown(), "OK");

    panel->showNoUpdateAvailable();
    EXPECT_EQ (label().getText(), "No Update Available");
    EXPECT_EQ (shown(), "OK");

    update.status = UpdateInfo::available;
    panel->showUpdateAvailable();
    EXPECT_EQ (label().getText(), offerText);
    EXPECT_EQ (label().getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (shown(), "Later,Download") << "an empty change log stays hidden";
    EXPECT_EQ (download().getName(), "Plugin Download & install");
    EXPECT_EQ (caption (download()), "Download");
    EXPECT_EQ (later().getName(), "Plugin Later");
    EXPECT_EQ (caption (later()), "Later");

    // The same method serves both offers: the status alone decides between downloading and
    // installing, in the text as in the button's name and caption.
    update.status = UpdateInfo::downloaded;
    update.changeLog = "Faster.";
    panel->showUpdateAvailable();
    EXPECT_EQ (label().getText(), downloadedText);
    EXPECT_EQ (shown(), "Later,Download,ChangeLog");
    EXPECT_EQ (changeLog().getText(), "Faster.");
    EXPECT_EQ (download().getName(), "Plugin Install");
    EXPECT_EQ (caption (download()), "Install");

    update.status = UpdateInfo::noneFound;
    update.changeLog.clear();
    panel->showUpdateAvailable();
    EXPECT_EQ (label().getText(), downloadedText) << "status 0 keeps the text";
    EXPECT_EQ (caption (download()), "Install");
    EXPECT_EQ (shown(), "Later,Download,ChangeLog") << "an empty change log keeps the text field as it was";

    // Later starts at the label's left edge, 80, and Download ends at its right edge, 418 + 56 =
    // 474 = 80 + 394. OK is centred: 249 + 28 = 277, half of 554.
    EXPECT_EQ (later().getBounds(), juce::Rectangle<int> (80, 350, 56, 13));
    EXPECT_EQ (download().getBounds(), juce::Rectangle<int> (418, 350, 56, 13));
    EXPECT_EQ (ok().getBounds(), juce::Rectangle<int> (249, 350, 56, 13));
    EXPECT_EQ (label().getBounds(), juce::Rectangle<int> (80, 30, 394, 172));
    EXPECT_EQ (progress().getBounds(), juce::Rectangle<int> (80, 320, 394, 20));
    captureForReview (*panel, "update-offer");

    click (later());
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (panel->isCurrentlyModal());
}

TEST_F (UpdateDialogTest, AFailedDownloadOffersRetryAndASuccessfulOneIsShownNeverRun)
{
    // The served installer is a script that would create this file, so its absence at the end
    // proves that the script was not run.
    const auto marker = folder / "marker";
    const auto script = "#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n";
    offerUpdate ("/files/setup.sh", script);
    thread.requestSoftwareUpdateCheck();
    runJobs();
    ASSERT_EQ (thread.mPluginUpdate.status, UpdateInfo::available);

    panel->showUpdateAvailable();
    click (download());
    // All buttons are hidden during the download, so it cannot be started twice or dismissed.
    EXPECT_EQ (shown(), "ChangeLog,Progress");
    // The check offered the installer's path, but the server has no answer for it yet, so the
    // first attempt fails.
    ASSERT_TRUE (waitForLabel ("Failed to download the plug-in update Kestrin Velmora 4.5.\nDo you want to try again?"));
    EXPECT_EQ (shown(), "Later,Download");
    EXPECT_EQ (later().getName(), "Cancel");
    EXPECT_EQ (caption (later()), "Cancel");
    EXPECT_EQ (download().getName(), "Retry");
    EXPECT_EQ (caption (download()), "Retry");
    EXPECT_TRUE (panel->isCurrentlyModal());
    captureForReview (*panel, "update-failed");

    // From here the server delivers the file, so the same button, now named Retry, succeeds.
    server.answer ("/files/setup.sh", LoopbackHttpServer::text (script));
    click (download());
    ASSERT_TRUE (waitForLabel ("Download Kestrin Velmora 4.5 has succeeded.\nTo run the update, launch the setup process and close "
                               "your DAW."));
    EXPECT_EQ (label().getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (shown(), "OK");
    const auto installer = (folder / "Downloads").getChildFile ("setup.sh");
    // Success shows the installer in its folder once. The file name comes from the last part of
    // the offered path.
    EXPECT_EQ (revealed, juce::StringArray (installer.getFullPathName()));
    captureForReview (*panel, "update-downloaded");

    panel->showUpdateAvailable();
    EXPECT_EQ (label().getText(), downloadedText);
    EXPECT_EQ (later().getName(), "Plugin Later");
    EXPECT_EQ (caption (later()), "Cancel") << "the caption of the failed attempt stays";

    // The file is already on disk, so this click downloads nothing; it shows the installer a
    // second time and changes the instructions.
    click (download());
    EXPECT_EQ (label().getText(), "To run the update, close your DAW and launch the setup process.");
    EXPECT_EQ (shown(), "OK");
    EXPECT_EQ (revealed.size(), 2);
    EXPECT_EQ (revealed[1], installer.getFullPathName());
    // Gives a wrongly started script up to 300 ms to create the marker; the wait ends early if it
    // does.
    dispatchMessagesUntil ([&] { return marker.exists(); }, 300);
    EXPECT_FALSE (marker.exists()) << "the installer is shown, never run";

    click (ok());
    EXPECT_FALSE (panel->isVisible());
}

// The click finds a status other than available, so there is nothing to fetch. The panel must
// still leave its progress state: noneFound ends as a failure, downloaded as a success.
TEST_F (UpdateDialogTest, ADownloadThatTheWorkerFindsNothingToFetchForStillEnds)
{
    // Another view's check changes the status between the offer and the click.
    const struct
    {
        int statusAtClick;
        const char* label;
        const char* shown;
    } cases[] = {
        { UpdateInfo::noneFound, "Failed to download the plug-in update Kestrin Velmora 4.5.\nDo you want to try again?",
          "Later,Download" },
        { UpdateInfo::downloaded,
          "Download Kestrin Velmora 4.5 has succeeded.\nTo run the update, launch the setup process and close your DAW.", "OK" },
    };

    offerUpdate ("/files/setup.sh", "installer");
    thread.requestSoftwareUpdateCheck();
    runJobs();
    const auto installer = thread.mPluginUpdate.downloadFile;
    // The check only fills in where the installer would go. The file is written here so that the
    // downloaded case has something on disk to show.
    ASSERT_TRUE (installer.getParentDirectory().createDirectory() && installer.replaceWithText ("installer"));

    for (const auto& c : cases)
    {
        // Set again on each round, because the previous one left its own status behind and the
        // offer is made for an available update.
        thread.mPluginUpdate.status = UpdateInfo::available;
        panel->showUpdateAvailable();
        thread.mPluginUpdate.status = c.statusAtClick;
        click (download());
        ASSERT_TRUE (waitForLabel (c.label)) << c.statusAtClick;
        EXPECT_EQ (shown(), c.shown);
        EXPECT_TRUE (panel->isCurrentlyModal());
        click (c.statusAtClick == UpdateInfo::downloaded ? static_cast<juce::Component&> (ok()) : later());
        EXPECT_FALSE (panel->isVisible());
    }

    // One entry for both rounds: the failed one showed no file.
    EXPECT_EQ (revealed, juce::StringArray (installer.getFullPathName())) << "the installer on disk is shown";
}

TEST_F (UpdateDialogTest, ReturnPressesNoButtonAndFlipsNoSetting)
{
    offerUpdate ("/files/setup.sh", "installer");   // the installer itself is not served
    thread.requestSoftwareUpdateCheck();
    runJobs();
    // Without a change log its field stays hidden, so shown() lists just the two buttons.
    thread.mPluginUpdate.changeLog.clear();
    const bool alerts = processor->getUpdateAlerts();

    // The key goes to the window's peer, so it takes the normal route through keyboard focus and
    // would reach a button or toggle that reacts to it.
    const auto pressReturn = [&] {
        window->peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
    };

    panel->showUpdateAvailable();
    pressReturn();
    EXPECT_TRUE (panel->isCurrentlyModal()) << "the offer stays";
    EXPECT_EQ (shown(), "Later,Download");

    click (download());
    ASSERT_TRUE (waitForLabel ("Failed to download the plug-in update Kestrin Velmora 4.5.\nDo you want to try again?"));
    // Counted after the failure, so a retry started by Return would show up as an additional
    // request line.
    const auto requests = server.requestLines().size();
    pressReturn();
    EXPECT_EQ (shown(), "Later,Download") << "no retry started";
    EXPECT_EQ (server.requestLines().size(), requests);
    EXPECT_EQ (processor->getUpdateAlerts(), alerts);
    EXPECT_EQ (toggle().getToggleState(), alerts);

    // If Return also flipped the toggle, the setting would be back at its first value and the next
    // check would fail.
    click (toggle());
    pressReturn();
    EXPECT_EQ (processor->getUpdateAlerts(), ! alerts) << "only the click changed it";
    EXPECT_TRUE (panel->isCurrentlyModal());
}

TEST_F (UpdateDialogTest, TheStartUpToggleIsWrittenToTheSettingsFile)
{
    const bool initially = processor->getUpdateAlerts();
    EXPECT_EQ (toggle().getToggleState(), initially);
    // The panel starts hidden and has to be shown before its toggle can be clicked.
    panel->showNoUpdateAvailable();

    // Two clicks, so both directions are written and the setting ends as it began: from true, for
    // example, the file holds false and then true.
    for (const bool expected : { ! initially, initially })
    {
        click (toggle());
        EXPECT_EQ (processor->getUpdateAlerts(), expected);
        auto values = SettingsFile::defaultValues (juce::File (gMakerFolder.get()), std::nullopt);
        // Preset to the opposite value, so the comparison passes only if load() really read the
        // setting from the file.
        values.updateAlerts = ! expected;
        ASSERT_TRUE (SettingsFile::standard().load (values));
        EXPECT_EQ (values.updateAlerts, expected);
    }
}

// The flag says the offer was already shown. A panel destroyed while visible was not answered, so
// it clears the flag; a hidden one leaves it set.
TEST_F (UpdateDialogTest, APanelDestroyedWhileVisibleOffersTheUpdateAgain)
{
    for (const bool visible : { false, true })
    {
        gbUpdateAlertShown = true;
        {
            UpdateDialogComponent gone (*processor, thread);
            gone.setVisible (visible);
        }
        // Checked after the inner scope, since the destructor is what changes the flag.
        EXPECT_EQ (gbUpdateAlertShown.load(), ! visible);
    }
}
