#pragma once
// The dictionary popup: pages through the words found and shows their definitions,
// from the store's cache, from the web dictionary service, or from the definitions
// shipped with the game when there is no key or the web fails.
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/HttpClient.h"
#include "ui/GameScreen.h"

class DictionaryClass : public GameScreen {
public:
    ENG_CREATE_FUNC(DictionaryClass)
    bool init() override;
    void onExit() override;

    void setWords(std::vector<std::string> words);
    void callApi(std::string word);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);

    // Read by tests and the puzzle.
    const std::vector<std::string>& getWords() const { return words; }
    int getCurrentIndex() const { return currentIndex; }

    eng::Sprite* previousArrow = nullptr;
    eng::Sprite* nextArrow = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::ScrollView* scrollView = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Label* definitionLabel = nullptr;

protected:
    void onTap(eng::Touch* touch, eng::Event* event) override;

private:
    void resizeToLabel();
    void showWord(int index);
    bool showBundled(const std::string& word);

    int currentIndex = 0;
    std::vector<std::string> words;
    // Answers check it: none may reach a popup that was closed or destroyed.
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
};
