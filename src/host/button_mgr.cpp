/*
 * Decides once, at start, whether a host-service button is visible, and forwards its clicks. Most
 * kinds are looked up in a rule table and checked against the reward switch or channel name the
 * Constant bridge reports; two kinds are settled before the table is consulted. The click
 * operations fetch the bridge anew each time and do nothing beyond logging an error when there is
 * none, except the language switch, which works on the stored setting and the localization manager
 * alone.
 */
#include "host/button_mgr.h"

#include <optional>
#include <string_view>
#include <vector>

#include "host/constant.h"
#include "host/reward_controller.h"
#include "localization/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/image.h"

namespace game {

namespace {

// Reward follows the host's reward switch, AnyOf shows the button on the listed channels, and
// NoneOf shows it on all but the listed ones.
enum class Match { Reward, AnyOf, NoneOf };

struct KindRule {
  BTN kind;
  Match match;
  std::vector<std::string_view> channels;
};

// Kinds shown by what the bridge answers. EXIT (always) and ICON (the reward controller's
// setting) need no bridge and are decided apart.
const std::vector<KindRule>& bridgeRules() {
  static const std::vector<KindRule> rules = {
      {BTN::REWARD, Match::Reward, {}},
      {BTN::MOREGAME, Match::AnyOf, {"oppo"}},
      {BTN::YINSI, Match::NoneOf, {"none", "overseas"}},
      {BTN::KEFU, Match::AnyOf, {"oppo", "vivo", "hwedu"}},
      {BTN::AGE, Match::AnyOf, {"vivo", "oppo", "hwiaa", "hw"}},
      {BTN::LANG, Match::AnyOf, {"hw"}},
      {BTN::AGRBt, Match::AnyOf, {"hwiaa", "hw"}},
  };
  return rules;
}

const KindRule* bridgeRule(BTN kind) {
  for (const KindRule& r : bridgeRules())
    if (r.kind == kind) return &r;
  return nullptr;
}

// Each comparison asks the host again, as the host's answer may change between two asks.
bool channelMatches(Constant& c, const KindRule& rule) {
  // A listed name settles the answer at once, and running out of names gives the opposite. For
  // YINSI, "overseas" returns false and "vivo" returns true. A null channel equals no name, so
  // AnyOf hides the button and NoneOf shows it.
  const bool wanted = rule.match == Match::AnyOf;
  for (std::string_view name : rule.channels)
    if (c.getChannel() == name) return wanted;
  return !wanted;
}

bool ruleHolds(Constant& c, const KindRule& rule) {
  return rule.match == Match::Reward ? c.getReward() : channelMatches(c, rule);
}

constexpr int kOldestRatingWithBadge = 17;

}  // namespace

Constant* ButtonMgr::bridge(const char* what) {
  Constant* c = Constant::instance(engine()).get();
  if (!c)
    engine().logError(std::string("ButtonMgr.") + what + ": no Constant bridge is registered");
  return c;
}

void ButtonMgr::start() {
  // Hiding first means that a refusal needs nothing more than a return.
  object().setActive(false);
  if (!shows()) return;
  object().setActive(true);
  // The AGE rule has already needed the bridge to get this far, so it is fetched here without the
  // logging helper.
  if (name == BTN::AGE)
    if (Constant* c = Constant::instance(engine()).get()) setUpAgeBadge(*c);
}

// EXIT and ICON are answered before the bridge is fetched, so they neither need one nor log its
// absence.
bool ButtonMgr::shows() {
  if (name == BTN::EXIT) return true;
  if (name == BTN::ICON) {
    RewardController* rc = RewardController::Instance(engine()).get();
    if (!rc) engine().logError("ButtonMgr: no RewardController for the native-icon button");
    return rc && rc->isShowNativeIcon;
  }
  const KindRule* rule = bridgeRule(name);
  // A number without a rule, such as 1, stays hidden.
  if (!rule) return false;
  Constant* c = bridge("start");
  return c && ruleHolds(*c, *rule);
}

// Ratings up to 17 show their picture instead of the label; older ones keep the label.
void ButtonMgr::setUpAgeBadge(Constant& c) {
  engine::Object* picture = object().findChild(kBadgePicture);
  engine::Object* label = object().findChild(kBadgeLabel);
  if (!picture) engine().logError("ButtonMgr: the age button has no child \"img\"");
  if (!label) engine().logError("ButtonMgr: the age button has no child \"Text\"");
  // In test mode the bridge answers 18, so the label stays and the picture is hidden.
  if (c.getAge() > kOldestRatingWithBadge) {
    if (picture) picture->setActive(false);
    return;
  }
  if (label) label->setActive(false);
  const std::string path = kAgePictures + std::to_string(c.getAge());
  engine::Image* image = picture ? picture->getComponent<engine::Image>() : nullptr;
  if (!image) {
    if (picture) engine().logError("ButtonMgr: the age badge's \"img\" has no Image");
    return;
  }
  // Without a picture for this rating the image falls back to its own picture.
  image->overrideSprite = engine().hasResource(path) ? engine::Picture{path} : engine::Picture{};
}

void ButtonMgr::exit() {
  if (Constant* c = bridge("exit")) c->exit();
}

void ButtonMgr::clickYS() {
  if (Constant* c = bridge("clickYS")) c->clickYS();
}

void ButtonMgr::more() {
  if (Constant* c = bridge("more")) c->moreGame();
}

void ButtonMgr::ClickAge() {
  if (Constant* c = bridge("ClickAge")) c->clickAge();
}

void ButtonMgr::changeLang() {
  engine::Prefs& prefs = engine().prefs();
  // This is a two-way switch: Chinese becomes English, and any other stored value becomes Chinese.
  const std::string next(prefs.getString("lang") == LocalizationManager::chinese
                             ? LocalizationManager::english
                             : LocalizationManager::chinese);
  prefs.setString("lang", next);
  LocalizationManager::GetInstance(engine()).setLang(next);
}

// The menu's reward button grants nothing: the callback only confirms the video.
void ButtonMgr::clickReward() {
  Constant* c = bridge("clickReward");
  if (!c) return;
  // Captures the engine instead of this component, since the report may come after the menu has
  // gone.
  engine::Engine* e = &engine();
  c->openVideo([e] { e->log("激励回调成功"); });
}

void registerButtonMgr(engine::TypeRegistry& registry) {
  registry.add<ButtonMgr>("ButtonMgr", [](auto& t) {
    t.field("name", &ButtonMgr::name,
            "0 reward, 2 more games, 3 privacy, 4 customer service, 5 exit, 6 age, 7 language, "
            "8 native icon, 9 AGRBt");
    t.op("exit", &ButtonMgr::exit);
    t.op("clickYS", &ButtonMgr::clickYS);
    t.op("more", &ButtonMgr::more);
    t.op("ClickAge", &ButtonMgr::ClickAge);
    t.op("changeLang", &ButtonMgr::changeLang);
    t.op("clickReward", &ButtonMgr::clickReward);
  });
}

}  // namespace game
