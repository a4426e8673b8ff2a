/*
 * Drives the window that offers missing cabinets for download, from the first list to the result
 * window, against a local server. A test describes cabinets without data, lets the server offer
 * packages for some of them, opens the window and presses its buttons. The update thread fetches
 * the packages and hands them to the installer below, which writes the files and has the library
 * read again. Messages must be pumped while waiting, because the windows learn of progress through
 * the message loop.
 */
#include "editor/DownloadMissingCabWindow.h"

#include "editor/FinalWindow.h"
#include "editor/UpdateServiceFixture.h"
#include "gui/DialogTestSupport.h"

using namespace kestrin::test;

namespace
{
/** Installs a downloaded package as a description with its data file, and reads the library
    again when asked (or, while held, only when the test says so). */
class FolderInstaller : public CabinetInstaller
{
public:
    // Keeps a reference to the library, which therefore has to outlive the installer.
    FolderInstaller (CblListThread& l, juce::File f) : library (l), folder (std::move (f)) {}

    juce::StringArray getMissingCabinets() override { return library.getMissingCabinets(); }

    // The content of the package is never looked at; the cabinet's name comes from the file name.
    // The description is written again next to the new data file, so the next read finds the
    // cabinet complete.
    bool unpackPackage (juce::File& package) override
    {
        writeDataFile (folder, package.getFileNameWithoutExtension());
        writeDescription (folder, package.getFileNameWithoutExtension(), 6, 0);
        return true;
    }

    void readLibraryAgain() override
    {
        // While held, the request is only noted. The test can then look at the window between the
        // installation and the read, and start the read itself.
        if (holdReads)
            readAsked = true;
        else
            library.startReading (folder.getFullPathName(), true);
    }

    CblListThread& library;
    juce::File folder;
    bool holdReads = false;
    std::atomic<bool> readAsked { false };
};

class MissingCabinetsTest : public UpdateServiceFixture
{
protected:
    // The base class goes first, since the folder and the update thread used here come from it.
    void SetUp() override
    {
        UpdateServiceFixture::SetUp();
        cabinets().createDirectory();
        thread.setCabinetInstaller (installer);
    }

    // Runs in the reverse order of use: the window goes first, as it was given both the thread and
    // the library, then the library's reading stops, and only then does the base class clean up.
    void TearDown() override
    {
        harness.reset();
        library->stop();
        UpdateServiceFixture::TearDown();
    }

    juce::File cabinets() const { return folder / "Cabinets"; }

    /** Description files without data, then a full read of the folder. */
    void describeMissing (const juce::StringArray& names)
    {
        for (const auto& name : names)
            writeDescription (cabinets(), name, 6, 0);

        // The full read makes the library notice descriptions that have no data file.
        readLibrary (false);
    }

    void readLibrary (bool updateOnly)
    {
        // Reading goes on in the background, so messages are pumped until it has finished, and
        // once more for those still queued at that moment.
        library->startReading (cabinets().getFullPathName(), updateOnly);
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return library->getState() == CblListThread::finished; }));
        dispatchPendingMessages();
    }

    /** The server offers these packages; the failing ones answer 404. */
    void offer (const juce::StringArray& names, const juce::StringArray& failing = {}, int delayMs = 0)
    {
        juce::String list;

        for (const auto& name : names)
        {
            const auto bytes = "package of " + name;
            // Size and checksum are taken from the very bytes served below, so a package that
            // arrives whole also matches its entry.
            list << "<mbcab><name>" << name << "</name><filesize>" << bytes.length() << "</filesize><filechecksum>"
                 << checksumText (bytes) << "</filechecksum></mbcab>";
            // A failing package is still listed in the check's answer; only its download gives
            // 404.
            auto answer = LoopbackHttpServer::text (bytes, failing.contains (name) ? 404 : 200);
            answer.delayMs = delayMs;
            server.answer ("/cabs/" + juce::URL::addEscapeChars (name + ".mbcab", false), answer);
        }

        server.answer (cabinetCheckTarget, LoopbackHttpServer::text ("<marbelle>" + list + "</marbelle>"));
        // Runs the check to its end here, so the thread knows the offered packages before a test
        // presses Download.
        thread.requestCabinetUpdateCheck();
        runJobs();
    }

    // Replaces the harness of an earlier call, and with it the window shown there.
    DownloadMissingCabWindow& open()
    {
        harness.emplace();
        return harness->show (std::make_unique<DownloadMissingCabWindow> (thread, library));
    }

    // Gives a fixed text for a component that is absent or of another kind, so a wait on a label
    // simply stays unfulfilled.
    juce::String text (const juce::String& name)
    {
        auto* c = harness->window.find (name);

        if (auto* label = dynamic_cast<juce::Label*> (c))
            return label->getText();

        if (auto* editor = dynamic_cast<juce::TextEditor*> (c))
            return editor->getText();

        return "<none>";
    }

    // Looks at the first progress bar among the main component's children; without one the answer
    // is false.
    bool progressShows()
    {
        for (auto* c : harness->window.find ("main component")->getChildren())
            if (dynamic_cast<juce::ProgressBar*> (c) != nullptr)
                return c->isVisible();

        return false;
    }
    bool buttonsEnabled() { return harness->button ("Later").isEnabled() && harness->button ("Download").isEnabled(); }

    // The order of these members matters: the installer takes a reference to the library, and the
    // harness comes last so that its window is destroyed before both.
    std::shared_ptr<CblListThread> library = std::make_shared<CblListThread>();
    FolderInstaller installer { *library, folder / "Cabinets" };
    std::optional<DialogHarness> harness;
};
}

// The names are given out of order and in mixed case. The expected list puts Alpha before beta, so
// sorting ignores neither the order nor the spelling the user sees.
TEST_F (MissingCabinetsTest, ListsTheMissingCabinetsSortedAndLaterSendsNothing)
{
    describeMissing ({ "gamma", "Alpha", "beta" });
    auto& window = open();
    const auto requests = server.requestLines().size();

    EXPECT_EQ (window.getName(), "Download missing Marbelle Cabinets");
    EXPECT_EQ (text ("Title"), "Download missing Marbelle Cabinets");
    EXPECT_EQ (text ("Label"), "The following cabinets are missing. Do you want to download them ?");
    EXPECT_EQ (text ("List Of Cabinets"), "Alpha\nbeta\ngamma");
    captureForReview (window, "missing-cabinets");

    harness->click ("Later");
    EXPECT_EQ (harness->waitForResult(), 0);
    // Allows 200 ms for a request that must not come. The outcome of the wait is ignored, since
    // the count on the next line decides.
    dispatchMessagesUntil ([&] { return server.requestLines().size() > requests; }, 200);
    EXPECT_EQ (server.requestLines().size(), requests);
    EXPECT_FALSE (thread.isThreadRunning());
}

// Every offered package answers 404. The window must then stay open with its buttons enabled, and
// word its message for one file or for several.
TEST_F (MissingCabinetsTest, FailedPackagesAreListedAndOfferedAgain)
{
    const struct
    {
        juce::StringArray missing;
        juce::String message;
        // The failed names end with a line break each, and Two stays before One, unlike the sorted
        // list that the window opens with.
        juce::String list;
    } cases[] = {
        { { "Solo" }, "Failed to download this cab file. Do you want to try again?", "Solo\n" },
        { { "Two", "One" }, "Failed to download these cab files. Do you want to try again?", "Two\nOne\n" },
    };

    for (const auto& c : cases)
    {
        describeMissing (c.missing);
        offer (c.missing, c.missing);
        auto& window = open();
        harness->click ("Download");
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return text ("Label") == c.message; }, 8000)) << c.message;

        EXPECT_EQ (text ("List Of Cabinets"), c.list);
        EXPECT_TRUE (buttonsEnabled());
        EXPECT_FALSE (progressShows());
        EXPECT_FALSE (harness->endedAfterPumping());
        captureForReview (window, "missing-cabinets-failed-" + c.missing[0]);
        harness.reset();

        // Removes the descriptions so that the next row does not find this row's cabinets missing
        // too.
        for (const auto& name : c.missing)
            cabinets().getChildFile (name + ".mbcab").deleteFile();
    }
}

TEST_F (MissingCabinetsTest, TwoInstallsEndWithSeventeenOnlyAfterTheirOwnLibraryRead)
{
    describeMissing ({ "Beta", "Alpha", "Gamma" });
    // Gamma is missing but not offered, so it is still missing at the end. The delay of 300 ms
    // keeps the downloading text on show long enough to be seen.
    offer ({ "Alpha", "Beta" }, {}, 300);
    // Has to be set before Download is pressed; otherwise the installer would start the read at
    // once and the validating state could pass unseen.
    installer.holdReads = true;
    auto& window = open();

    readLibrary (true);   // a read that ends before "Download" ends nothing
    EXPECT_FALSE (harness->endedAfterPumping());
    EXPECT_EQ (window.getState(), DownloadMissingCabWindow::downloading);

    harness->click ("Download");
    EXPECT_FALSE (buttonsEnabled());
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return text ("Progress Bar label") == "Downloading cabinets..."; }));
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return text ("Progress Bar label") == "Validating new cabinets..."; }, 8000));
    EXPECT_TRUE (installer.readAsked);
    captureForReview (window, "missing-cabinets-validating");
    EXPECT_FALSE (harness->endedAfterPumping()) << "no result before the library was read";

    // Makes up for the read that the installer held back; only when it ends may the window close.
    library->startReading (cabinets().getFullPathName(), true);
    EXPECT_EQ (harness->waitForResult (8000), DownloadMissingCabWindow::resultInstalled);

    DialogHarness result;
    auto& final = result.show (std::make_unique<FinalWindow> (FinalWindow::cabinetsInstalled, juce::StringArray(), library));
    EXPECT_EQ (final.getName(), "Congratulations!");
    // The result window reads its names from the same library, so the cabinet that was never
    // offered is marked as missing.
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (result.window.find ("List Of Cabinets"))->getText(),
               "Alpha\nBeta\nGamma  (missing)");
    EXPECT_EQ (dynamic_cast<juce::Label*> (result.window.find ("Message Label"))->getText(),
               "Your Marbelle cabinets has been successfully downloaded and installed!\nYou can now use the following cabinets:\n");
    captureForReview (final, "cabinets-installed");
    result.click ("OK");
    EXPECT_EQ (result.waitForResult(), FinalWindow::resultOk);
}

// The server has offered nothing, so the attempt ends within the click: no bar, no request, and
// the window stays open for Later.
TEST_F (MissingCabinetsTest, NothingToDownloadEndsTheAttemptAtOnce)
{
    describeMissing ({ "Alpha" });
    open();
    const auto requests = server.requestLines().size();

    harness->click ("Download");
    EXPECT_TRUE (buttonsEnabled());
    EXPECT_FALSE (progressShows());
    EXPECT_FALSE (harness->endedAfterPumping());
    EXPECT_EQ (server.requestLines().size(), requests);
    harness->click ("Later");
    EXPECT_EQ (harness->waitForResult(), 0);
}

TEST_F (MissingCabinetsTest, OnlyTheResultWindowKeepsTheSocialLinks)
{
    const auto socialLinks = [] (DialogHarness& shown) {
        std::vector<juce::Button*> links;

        for (auto* c : shown.window.find ("top component")->getChildren())
            if (auto* button = dynamic_cast<juce::ImageButton*> (c))
                links.push_back (button);

        // The logo is an image button as well and comes first among the children, so it is dropped
        // to leave the links alone.
        links.erase (links.begin());   // the maker's logo
        return links;
    };

    describeMissing ({ "Alpha" });
    open();
    const auto hidden = socialLinks (*harness);
    ASSERT_EQ (hidden.size(), 4u);

    for (auto* link : hidden)
        EXPECT_FALSE (link->isVisible());

    // Has to exist before the link is clicked, as it collects the pages that would be opened.
    PageRecorder recorder;
    DialogHarness result;
    result.show (std::make_unique<FinalWindow> (FinalWindow::cabinetsInstalled, juce::StringArray(), library));
    const auto shown = socialLinks (result);
    ASSERT_EQ (shown.size(), 4u);

    for (auto* link : shown)
        EXPECT_TRUE (link->isVisible());

    result.click (*shown.front());
    EXPECT_EQ (recorder.pages, juce::StringArray (WebPages::address (WebPages::Page::community).toString (true)));
    EXPECT_FALSE (result.endedAfterPumping());
}

class MissingCabinetsOwnDisplayTest : public MissingCabinetsTest
{
};

TEST_F (MissingCabinetsOwnDisplayTest, ReturnInEitherListPressesItsDefaultButton)
{
    KESTRIN_SKIP_WITHOUT_OWN_DISPLAY();
    DialogHarness result;
    result.show (std::make_unique<FinalWindow> (FinalWindow::cabinetsInstalled, juce::StringArray(), library));
    // With the focus in the text list, Return must still reach the window's default button instead
    // of being swallowed by the list.
    result.window.find ("List Of Cabinets")->grabKeyboardFocus();
    ASSERT_TRUE (typeReturnKey());
    EXPECT_EQ (result.waitForResult(), FinalWindow::resultOk);

    describeMissing ({ "Alpha" });
    open();
    EXPECT_TRUE (harness->button ("Download").hasKeyboardFocus (false)) << "the default button has the focus";
    harness->window.find ("List Of Cabinets")->grabKeyboardFocus();
    // Counted before the offer, whose check is itself a request. More than one further request
    // therefore means that Download asked the server too.
    const auto requests = server.requestLines().size();
    // The window is already open when the offer is made, so pressing Download must use what the
    // thread knows at that moment.
    offer ({ "Alpha" }, { "Alpha" });
    ASSERT_TRUE (typeReturnKey());
    EXPECT_TRUE (dispatchMessagesUntil ([&] { return text ("Label").startsWith ("Failed"); }, 8000));
    EXPECT_GT (server.requestLines().size(), requests + 1) << "the check and the download";
}
