/*
 * Builds the form out of pictures and three text fields and handles what is typed and sent. init()
 * makes the fields through addField(), which routes their changes to typed(); that keeps the
 * counter and the send button up to date. ButtonSendCallback() checks the name, then the address,
 * and stops at the first failure; otherwise it logs, sends and closes through
 * ParentsDialog::playClosing(). STAR_COUNT is set by the rating dialog before it opens this form
 * and goes out with the texts.
 */
#include "screens/dialog_feedback.h"

#include <re2/re2.h>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/scene/label.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/text_input.h"
#include "services/app_settings.h"
#include "services/feedback_service.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"

using namespace engine;

// Static, so the choice is still there when this form has replaced the rating dialog that wrote
// it.
int DialogFeedback::STAR_COUNT = 0;

namespace {
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr float kMessageSeconds = 2;

std::string counterText(size_t length) {
    return std::to_string(length) + "/" + std::to_string(DialogFeedback::kMaxLength);
}
}  // namespace

bool DialogFeedback::is_email_valid(std::string_view text) {
    static const RE2 pattern(R"((\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+)");
    return RE2::FullMatch(re2::StringPiece(text.data(), text.size()), pattern);
}

bool DialogFeedback::init() {
    if (!initDialog("feedback", "dialog_feedback_inside_app")) return false;
    _maxLength = kMaxLength;
    const bool indonesian = PlayState::current().language == LANG_IN;

    if (auto panel = LumoRes::createSprite("PanelDialog.png")) {
        panel->setPosition(512, 383);
        panel->setScale(1.0f, 1.3f);
        addChild(panel);
    }
    // The two small field backgrounds are the suggestion's picture, sliced and squeezed across.
    Size fieldBox;
    auto plain = LumoRes::createSprite("DialogFeedback/PanelFeedback.png");
    if (plain) {
        const float w = plain->contentSize().width;
        // These widths apply before the 0.5 scale below: a picture 600 wide would give 590 and
        // 580, shown as 295 and 290.
        const float widths[] = {w - 10, w - 20};
        const Vec2 places[] = {{324, 488}, {700, 488}};
        for (int i = 0; i < 2; ++i) {
            // Corners of the rounded border only, so the squeezed copies keep a clean outline.
            auto slice =
                NineSliceSprite::create(plain->spriteFrame(), {30, 30, w - 60, plain->contentSize().height - 60});
            slice->setScale(0.5f, 1.0f);
            slice->setContentSize({widths[i], 50});
            slice->setPosition(places[i]);
            addChild(slice);
            // The bounding box includes the scale: 295 by 50 in that example leaves a text box of
            // 285 by 40, 5 free on each side. The name and e-mail fields both use it.
            if (i == 0) fieldBox = {slice->boundingBox().size.width - 10, slice->boundingBox().size.height - 10};
        }
        plain->setPosition(512, 296);
        addChild(plain);
    }
    if (auto title = LumoRes::createSprite(indonesian ? "DialogFeedback/TextTitleFeedback.png"
                                                      : "DialogFeedback/EN_TextTitleFeedback.png")) {
        title->setPosition(512, 596);
        addChild(title);
    }
    if (auto icon = LumoRes::createSprite("DialogFeedback/IconBebeFeedback.png")) {
        icon->setPosition(285, 597);
        addChild(icon);
    }
    auto counter = LumoRes::createLabelTTF(counterText(0), kFont, 20, {100, 30}, TextHAlign::Right, TextVAlign::Center);
    counter->setTextColor({61, 36, 22, 255});
    counter->setPosition(823, 238);
    counter->setName("counter");
    _counter = counter.get();
    addChild(counter);

    _name =
        addField({324, 488}, fieldBox, indonesian ? "Silahkan isikan nama anda" : "Please fill in your name", "name");
    _email = addField({700, 488}, fieldBox, indonesian ? "Silahkan isikan email anda" : "Please fill in your email",
                      "email");
    const Size suggestionBox =
        plain ? Size{plain->boundingBox().size.width - 10, plain->boundingBox().size.height - 10} : Size{550, 170};
    _suggestion = addField({512, 296}, suggestionBox,
                           indonesian ? "Silahkan isikan saran anda" : "Please fill in your suggestions", "suggestion");
    _suggestion->setAllowsLineBreaks(true);

    _buttonKirim = addButton(indonesian ? "DialogFeedback/ButtonKirim.png" : "DialogFeedback/EN_ButtonKirim.png",
                             "send", {511, 123}, [this](MenuItem& b) { ButtonSendCallback(b); });
    if (_buttonKirim) {
        // Hidden and disabled until typed() finds enough text in the suggestion.
        _buttonKirim->setVisible(false);
        _buttonKirim->setEnabled(false);
    }
    addCloseButton({897, 659});
    playOpening();
    return true;
}

TextInput* DialogFeedback::addField(Vec2 at, Size box, const char* placeholder, const char* name) {
    auto field = TextInput::create(placeholder, kFont, 30, box);
    field->setTextColor({0, 0, 0, 255});
    field->setPlaceholderColor({166, 166, 166, 255});
    field->setLineBreak(LineBreak::Character);
    field->setAlignment(TextHAlign::Left, TextVAlign::Top);
    field->setMaxLength(static_cast<size_t>(_maxLength));
    field->setAnchorPoint({0.5f, 0.5f});
    field->setPosition(at);
    field->setName(name);
    field->onChanged = [this](TextInput& f) { typed(f); };
    addChild(field, 1);
    return field.get();
}

void DialogFeedback::typed(TextInput& field) {
    // The counter follows whichever field changed last: 5 characters in the name show "5/999",
    // then 12 in the suggestion show "12/999".
    if (_counter) _counter->setString(counterText(field.length()));
    if (&field != _suggestion || !_buttonKirim) return;
    // Counts bytes, not characters: "baik" (4) keeps the button hidden, "bagus" (5) shows it, and
    // deleting back to 4 hides it again. An accented letter takes two bytes in UTF-8, so such a
    // text gets there with fewer characters.
    const bool ready = field.text().size() > kSendAfterBytes;
    _buttonKirim->setEnabled(ready);
    _buttonKirim->setVisible(ready);
}

void DialogFeedback::say(const char* indonesian, const char* english) {
    LumoGUI::showMessageOverlay("", PlayState::current().language == LANG_IN ? indonesian : english, kMessageSeconds);
}

void DialogFeedback::ButtonSendCallback(MenuItem&) {
    // playClosing() sets _freeze, so a second tap after a successful send does nothing.
    if (_freeze) return;
    if (_name->text().empty()) {
        say("Nama harus diisi.\nMohon lengkapi terlebih dulu.",
            "Name field cannot be empty.\nPlease fill in correctly");
        return;
    }
    // Up to 3 bytes count as not filled in, so "a@b" gets this message, while "abcd" goes on to
    // fail the pattern below.
    if (_email->text().size() <= 3) {
        say("Email harus diisi.\nMohon lengkapi terlebih dulu.",
            "Email field cannot be empty.\nPlease fill in correctly");
        return;
    }
    if (!is_email_valid(_email->text())) {
        say("Email anda salah.\nMohon periksa kembali.", "Your email is incorrect.\nPlease check again.");
        return;
    }
    LumoAnalytics::addParameter("action_trigger", AnalyticsScreen::CURRENT_SCREEN);
    LumoAnalytics::addParameter("item_category", "action");
    LumoAnalytics::logEvent("v4_send_feedback_inside_app");
    // The service's query keeps its device fields, but nothing that tells the device leaves it: the
    // model and the system version go as "-", like the series.
    FeedbackService::send({
        {"app_package", HostBridge::get().getPackageName()},
        {"app_version", AppSettings::get().appVersion},
        {"app_language", GlobalVar::getLanguageCode(PlayState::current().language)},
        {"device_model", "-"},
        {"device_series", "-"},
        {"device_language", GlobalVar::getLanguageCode(-1)},
        {"platform", "android"},
        {"os_version", "-"},
        {"rating", std::to_string(STAR_COUNT)},
        {"name", _name->text()},
        {"email", _email->text()},
        {"review", _suggestion->text()},
    });
    // The texts have been handed over by now, so the form can go. The callback captures nothing,
    // since it runs once the form is closed, and it reads the language afresh.
    playClosing([] {
        const bool indonesian = PlayState::current().language == LANG_IN;
        LumoGUI::showMessageOverlay("", indonesian ? "Terima kasih" : "Thank You", kMessageSeconds);
    });
    // Comes after playClosing(), which stops all effects and would cut this sound off.
    LumoAudio::playEffect("sfx/touch");
}

namespace {
// Initialised at program start, so that the rating dialog can open the form by name. The name must
// equal the one given to initDialog(), which the back key compares with the dialog showing.
const bool registered =
    LumoGUI::registerDialog("feedback", []() -> engine::RefPtr<engine::Layer> { return DialogFeedback::create(); });
}  // namespace
