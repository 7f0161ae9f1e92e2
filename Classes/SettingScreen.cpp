/*
 * Builds the settings popup and carries out its taps: seven switch rows, a share and rate pair and
 * a close button, on a panel scaled to fit the window. A control's tag less one is its index in
 * `buttons` and `switches`, which ties together building, hit testing and pressing. A tap goes
 * from `onTap` to `press`, which changes the setting and then swaps the switch's picture. Sound
 * and music live in two globals backed by the store, the other switches in `options`. The rows
 * take their pictures from these values as they are built, so `applySavedSwitches` has to load the
 * globals first.
 */
#include "SettingScreen.h"

#include <tuple>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/services/AppSettings.h"
#include "engine/services/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SimpleAudioEngine.h"
#include "engine/services/UserDefault.h"
#include "model/Language.h"
#include "model/StoreKeys.h"
#include "platform/BridgeClass.h"
#include "rules/UrlQuery.h"
#include "ui/PhoneLayout.h"
#include "ui/ScreenImages.h"
#include "ui/ScreenRegistry.h"
#include "ui/UiHelpers.h"

using namespace eng;

// Both stay on until `applySavedSwitches` reads the store, where a missing key also counts as on.
bool isSound = true;
bool isMusic = true;

namespace {

const char* switchFile(bool on) { return on ? "on.png" : "off.png"; }

constexpr const char* kFont = "AmsiPro-Ultra.ttf";
const Color3B kInk(0x3B, 0x1C, 0x5A);
// Body text: 14 CSS px at the narrowest phone.
constexpr float kRowFont = 30;
constexpr float kRowStep = 94;
// Seven rows from 771 down in steps of 94 end at 207; the next step, 113, is where share and rate
// stand.
constexpr float kFirstRowY = 771;
constexpr float kPairScale = 0.85f;
// Finds a row's label again when the text size changes.
constexpr int kRowLabelTag = 100;

// A row's name, left in the row; a longer name under larger text still leaves the switch its place.
void rowLabel(Node* row, const std::string& name) {
    Label* label =
        createLabel(row, name, kFont, 24, kRowStep / 2, kRowFont * options::textScale(), kInk, kRowLabelTag);
    // Anchored at its left edge, so a name that is scaled down still starts at 24.
    label->setAnchorPoint(Vec2(0, 0.5f));
    // Some room past the text: a glyph drawn at a small scale must not lose its last column.
    label->setWidth(label->getContentSize().width + 8);
    // The row is `kPanelW - 40` wide. Off that come the 24 before the text and 160 for the switch,
    // whose centre is 84 from the right edge. With a room of 400, a label 500 wide would be scaled
    // to 0.8.
    const float room = SettingScreen::kPanelW - 40 - 24 - 160;
    if (label->getContentSize().width > room) label->setScale(room / label->getContentSize().width);
}

// Off means volume zero; nothing is stopped here, so switching on again needs only the volume.
void applyVolumes() {
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setEffectsVolume(isSound ? SettingScreen::kEffectsOn : 0.0f);
    audio->setBackgroundMusicVolume(isMusic ? SettingScreen::kMusicOn : 0.0f);
}

// Flushed on each change, so the choice doesn't wait for a later write.
void saveSwitch(const char* key, bool on) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey(key, on);
    store->flush();
}

}  // namespace

void SettingScreen::applySavedSwitches() {
    UserDefault* store = UserDefault::getInstance();
    isSound = store->getBoolForKey(keys::IsSound, true);
    isMusic = store->getBoolForKey(keys::IsMusic, true);
    applyVolumes();
}

bool SettingScreen::init() {
    if (!GameScreen::init()) return false;
    setPhoneTouchAreas(true);
    const Size win = Director::getInstance()->getWinSize();
    // The dimming covers the whole window, whatever its shape.
    Sprite* dim = createSprite(this, "overlay.png", Vec2(win.width / 2, win.height / 2), 0, 0);
    dim->setScaleX(win.width / dim->getContentSize().width);
    dim->setScaleY(win.height / dim->getContentSize().height);

    panel = Node::create();
    panel->setContentSize(Size(kPanelW, kPanelH));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(win.width / 2, win.height / 2);
    panel->setScale(phone::fitScale());
    addChild(panel, 1);
    createSprite(panel, "bg_setting.png", kPanelW / 2, kPanelH / 2);

    // Rows 94 points apart: 44 CSS px at the narrowest phone, so no two touch areas meet.
    struct Row {
        int tag;
        texts::Id name;
        bool on;
    };
    const Row rows[] = {
        {kSound, texts::Id::SettingsSound, isSound},
        {kMusic, texts::Id::SettingsMusic, isMusic},
        {kLargerText, texts::Id::SettingsLargerText, options::isOn(options::Option::LargerText)},
        {kReducedMotion, texts::Id::SettingsReducedMotion, options::reducedMotion()},
        {kColourSafe, texts::Id::SettingsColourSafe, options::colourSafe()},
        {kHaptics, texts::Id::SettingsVibration, options::haptics()},
        {kLeftHanded, texts::Id::SettingsLeftHanded, options::leftHanded()}};
    // `y` runs on past the loop: its value after the last row places the share and rate pair.
    float y = kFirstRowY;
    for (const Row& r : rows) {
        addRow(r.tag, language::tr(r.name).c_str(), y, r.on);
        y -= kRowStep;
    }
    // Share and rate side by side under the switches, close in the title band.
    for (auto [tag, file, x] :
         {std::tuple{kShare, "btn_share.png", 160.f}, std::tuple{kRate, "btn_rate.png", 440.f}}) {
        Sprite* b = createSprite(panel, file, x, y);
        b->setScale(kPairScale);
        buttons[tag - 1] = b;
    }
    Sprite* close = createSprite(panel, "btn_close.png", kPanelW - 56, kPanelH - 52);
    buttons[kClose - 1] = close;

    // `closing` is read when the list is built, not when the callback is set, so the flag turns
    // false once the popup is on its way out.
    setTapAreas([this](std::vector<TapArea>& out) {
        for (Node* b : buttons)
            if (b) out.push_back({b, !closing, panel});
    });
    return true;
}

// The row itself is entered as the button, so a tap on the name flips the switch as well as one on
// its picture. Rows are exactly `kRowStep` high and meet edge to edge without overlapping.
void SettingScreen::addRow(int tag, const char* name, float y, bool on) {
    Node* row = Node::create();
    row->setContentSize(Size(kPanelW - 40, kRowStep));
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    row->setPosition(kPanelW / 2, y);
    panel->addChild(row, 1, tag);
    row->setName(std::string("switch ") + name);
    rowLabel(row, name);
    Sprite* sw = createSprite(row, switchFile(on), kPanelW - 40 - 84, kRowStep / 2);
    buttons[tag - 1] = row;
    switches[tag - 1] = sw;
}

// Null for a tag outside 1 to `kButtons`; `press` relies on this before it indexes with `tag - 1`.
Node* SettingScreen::getButton(int tag) const {
    return tag >= 1 && tag <= kButtons ? buttons[tag - 1] : nullptr;
}

// Asks the setting itself rather than the sprite; a tag that is no switch gives false.
bool SettingScreen::switchState(int tag) const {
    switch (tag) {
        case kSound:
            return isSound;
        case kMusic:
            return isMusic;
        case kLargerText:
            return options::isOn(options::Option::LargerText);
        case kReducedMotion:
            return options::reducedMotion();
        case kColourSafe:
            return options::colourSafe();
        case kHaptics:
            return options::haptics();
        case kLeftHanded:
            return options::leftHanded();
        default:
            return false;
    }
}

// Worked out from the setting's current value, not read from the texture; empty where the tag has
// no switch.
std::string SettingScreen::getSwitchImage(int tag) const {
    if (tag < 1 || tag > kButtons || !switches[tag - 1]) return "";
    return switchFile(switchState(tag));
}

// The id joins any query already there: `page` with id `abc` gives `page?id=abc`, and `page?x=1`
// gives `page?x=1&id=abc`. An empty base gives an empty result, which callers take as no page to
// open.
std::string SettingScreen::storePageURL(const std::string& base, const std::string& packageId) {
    if (base.empty()) return "";
    return base + (base.find('?') == std::string::npos ? "?id=" : "&id=") +
           urlquery::encodeQueryValue(packageId);
}

void SettingScreen::onTap(Touch*, Event*) {
    if (closing) return;
    // The rows and buttons stand in the panel's space.
    const Vec2 p = panel->convertToNodeSpace(convertToWorldSpace(touchPoint));
    // The first hit in tag order wins and ends the search, so one tap presses one control.
    for (int tag = 1; tag <= kButtons; ++tag)
        if (hits(buttons[tag - 1], p)) {
            press(tag);
            return;
        }
}

void SettingScreen::press(int tag) {
    if (closing || !getButton(tag)) return;
    playEffect(kClickSound);
    // Changes the picture only; the setting must already hold the same value.
    auto flip = [this, tag](bool on) {
        if (Sprite* sw = switches[tag - 1]) sw->setTexture(switchFile(on));
    };
    // For switches kept in `options`: the opposite of the current value is set, then shown. Sound
    // and music go their own way because they also change a volume.
    auto option = [&](options::Option o) {
        const bool on = !options::isOn(o);
        options::set(o, on);
        flip(on);
    };
    switch (tag) {
        case kShare:
            ScaleInOutEffectOnce(buttons[tag - 1]);
            BridgeClass::ShareAppLink();
            break;
        case kRate: {
            ScaleInOutEffectOnce(buttons[tag - 1]);
            std::string url =
                storePageURL(AppSettings::get("store_page_url"), AppSettings::get("package_id"));
            if (url.empty())
                log("rate: no store page URL set");
            else
                Platform::openURL(url);
            break;
        }
        case kSound:
            // The global turns first: the volume, the stored value and the picture below are all
            // taken from it.
            isSound = !isSound;
            SimpleAudioEngine::getInstance()->setEffectsVolume(isSound ? kEffectsOn : 0.0f);
            saveSwitch(keys::IsSound, isSound);
            flip(isSound);
            break;
        case kMusic:
            isMusic = !isMusic;
            SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(isMusic ? kMusicOn : 0.0f);
            saveSwitch(keys::IsMusic, isMusic);
            flip(isMusic);
            break;
        case kLargerText: {
            // Must come before the labels are rebuilt, since `rowLabel` takes its font size from
            // the text scale at that moment.
            option(options::Option::LargerText);
            // The rows' names at once in their new size.
            for (int t : {kSound, kMusic, kLargerText, kReducedMotion, kColourSafe, kHaptics, kLeftHanded}) {
                Node* row = buttons[t - 1];
                if (auto* label = dynamic_cast<Label*>(row->getChildByTag(kRowLabelTag))) {
                    // A copy, because the label it comes from is removed before the new one is
                    // made. Removing first also leaves just one child under `kRowLabelTag` for the
                    // next lookup.
                    const std::string name = label->getString();
                    label->removeFromParent();
                    rowLabel(row, name);
                }
            }
            break;
        }
        case kReducedMotion:
            option(options::Option::ReducedMotion);
            break;
        case kColourSafe:
            option(options::Option::ColourSafe);
            break;
        case kHaptics:
            // Set before the buzz, so the buzz is requested under the new value.
            option(options::Option::Haptics);
            // What it feels like, as it is switched on.
            options::buzz(40);
            break;
        case kLeftHanded:
            option(options::Option::LeftHanded);
            break;
        case kClose:
            // Set before the exit animation starts, so a second tap during it can't press anything
            // or start another exit.
            closing = true;
            ScaleInOutEffectOnce(buttons[tag - 1]);
            runAction(popupExit(1024 * verticalRatio()));
            break;
        default:
            break;
    }
}

// ---- Registration

namespace {
// Names each image this screen creates, both switch pictures included; one added above belongs
// here too.
std::vector<std::string> settingScreenImages() {
    using namespace screenart;
    std::vector<std::string> out;
    add(out, {"bg_setting.png", "btn_close.png", "on.png", "off.png", "btn_rate.png", "btn_share.png",
              "overlay.png"});
    return out;
}
}  // namespace

LA_SCREEN(SettingScreen, SettingScreen::createScene(), settingScreenImages)
