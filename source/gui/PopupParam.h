#pragma once

#include <juce_core/juce_core.h>

/** Which files a folder menu lists and which label prefix each file gets.
    Implementations are members of their owners and never deleted through
    this interface. */
class PopupParam
{
public:
    virtual int getNumFilePatterns() = 0;
    /** getNumFilePatterns() wildcards, each "*" followed by an extension ("*.ksn"). */
    virtual const juce::String* getFilePatterns() = 0;
    /** 0: files get no prefix. */
    virtual int getNumPrefixes() = 0;
    virtual juce::String getPrefix (int index) = 0;
    /** The prefix the file gets, from its extension. */
    virtual juce::String getPrefixForFile (const juce::String& path) = 0;

protected:
    ~PopupParam() = default;
};

/** The preset files: "*.ksn", "*.preset" and "*.pqz", without prefixes. */
class PresetPopupParam final : public PopupParam
{
public:
    int getNumFilePatterns() override;
    const juce::String* getFilePatterns() override;
    int getNumPrefixes() override { return 0; }
    juce::String getPrefix (int) override { return {}; }
    juce::String getPrefixForFile (const juce::String&) override { return {}; }
};
