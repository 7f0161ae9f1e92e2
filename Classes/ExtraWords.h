#pragma once
// The popup listing the extra words found in the running puzzle, in columns over a
// dimming overlay. Opened from below by the puzzle, closed by its close button.
#include <string>
#include <vector>

#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "ui/GameScreen.h"

class ExtraWords : public GameScreen {
public:
    ENG_CREATE_FUNC(ExtraWords)
    bool init() override;
    // Called once per popup, with the words in the order they were found.
    void setWords(std::vector<std::string> words);

    const std::vector<std::string>& getWords() const { return words; }
    eng::Sprite* getPanel() const { return panel; }
    eng::Sprite* getCloseButton() const { return btnClose; }
    // The words' scroll area; null while the list fits the panel.
    eng::ScrollView* getWordScroll() const { return wordScroll; }
    const std::vector<eng::Label*>& getWordLabels() const { return wordLabels; }

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;

private:
    eng::Sprite* panel = nullptr;
    eng::Sprite* btnClose = nullptr;
    eng::ScrollView* wordScroll = nullptr;
    std::vector<std::string> words;
    bool wordsSet = false;
    std::vector<eng::Label*> wordLabels;
};
