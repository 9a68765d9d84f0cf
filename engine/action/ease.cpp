/*
 * Reshapes an action's progress over time: plain functions of t hold the curves, and one wrapper
 * action feeds the curve's result to the action it holds. The factories at the end all go through
 * wrap(), which pairs a curve with one number and, for curves that overshoot or bounce, a sine
 * curve to fall back on. Timing is untouched, since the wrapper takes its duration from the inner
 * action.
 */
#include "engine/action/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace ease {
namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: backIn dips to about -0.1 near t = 0.42.
constexpr double kBack = 1.70158;
}  // namespace

double rateIn(double t, double rate) { return std::pow(t, rate); }
double rateOut(double t, double rate) { return std::pow(t, 1.0 / rate); }
// Two half-size curves that meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
double rateInOut(double t, double rate) {
    t *= 2;
    if (t < 1) return 0.5 * std::pow(t, rate);
    return 1.0 - 0.5 * std::pow(2.0 - t, rate);
}
double sineIn(double t) { return 1.0 - std::cos(t * kPi / 2); }
double sineOut(double t) { return std::sin(t * kPi / 2); }
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1.0); }
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double backOut(double t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
double backInOut(double t) {
    // Each half is scaled by 0.5, so the larger factor keeps the overshoot at about 0.1.
    const double s = kBack * 1.525;
    t *= 2;
    if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5 * (t * t * ((s + 1) * t + s)) + 1;
}
// Four arcs of one parabola. As 7.5625 is 2.75 squared, the first reaches exactly 1 at t = 1 /
// 2.75; each later arc is centred on its interval and lifted so that it touches 1 at both ends.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double elasticOut(double t, double period) {
    // The formula alone would miss the end: with period 0.3 it gives about 1.0005 at t = 1.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A quarter period's shift starts the sine at -1, so the curve leaves from 0.
    double s = period / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
double steps(double t, double steps) {
    if (t >= 1) return 1;
    // A step lands on the frame its time comes, not one later through rounding.
    return std::floor(t * steps + 1e-6) / steps;
}
}  // namespace ease

namespace {

// Applies a curve to the wrapped action's progress. Under reduced motion an overshooting curve gives
// way to its calm twin (a sine ease that starts and ends where it does).
class EaseAction : public ActionInterval {
public:
    using Curve = double (*)(double t, double param);
    // The base is initialised before the members, so the duration is read before `inner` is moved
    // from; `inner` must not be null.
    EaseAction(RefPtr<Action> inner, Curve curve, double param, const char* name, Curve calm)
        : ActionInterval(inner->duration()),
          inner_(std::move(inner)),
          curve_(curve),
          calm_(calm),
          param_(param),
          name_(name) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void stop() override {
        inner_->stop();
        ActionInterval::stop();
    }
    // The inner action can receive progress below 0 or above 1 from back and elastic curves.
    void update(double t) override { inner_->update(curve_(t, param_)); }
    const char* kindName() const override { return name_; }
    bool onlyMoves() const override { return inner_->onlyMoves(); }
    // Reaches nested eases too. Without a calm curve the original stays; param_ can stay as it is
    // because the sine adapters ignore it.
    void reduceMotion() override {
        inner_->reduceMotion();
        if (calm_) curve_ = calm_;
    }

private:
    RefPtr<Action> inner_;
    Curve curve_;
    Curve calm_;
    double param_;
    // Not owned: the text must outlive the action, as the factories' string literals do.
    const char* name_;
};

double sineInCurve(double t, double) { return ease::sineIn(t); }
double sineOutCurve(double t, double) { return ease::sineOut(t); }
double sineInOutCurve(double t, double) { return ease::sineInOut(t); }

RefPtr<Action> wrap(RefPtr<Action> a, EaseAction::Curve c, double param, const char* name,
                    EaseAction::Curve calm = nullptr) {
    return make<EaseAction>(std::move(a), c, param, name, calm);
}

}  // namespace

RefPtr<Action> easeRateIn(RefPtr<Action> a, double rate) { return wrap(std::move(a), ease::rateIn, rate, "EaseIn"); }
RefPtr<Action> easeRateOut(RefPtr<Action> a, double rate) { return wrap(std::move(a), ease::rateOut, rate, "EaseOut"); }
RefPtr<Action> easeRateInOut(RefPtr<Action> a, double rate) {
    return wrap(std::move(a), ease::rateInOut, rate, "EaseInOut");
}
RefPtr<Action> easeSineIn(RefPtr<Action> a) { return wrap(std::move(a), sineInCurve, 0, "EaseSineIn"); }
RefPtr<Action> easeSineOut(RefPtr<Action> a) { return wrap(std::move(a), sineOutCurve, 0, "EaseSineOut"); }
RefPtr<Action> easeSineInOut(RefPtr<Action> a) { return wrap(std::move(a), sineInOutCurve, 0, "EaseSineInOut"); }
RefPtr<Action> easeBackIn(RefPtr<Action> a) {
    return wrap(
        std::move(a), [](double t, double) { return ease::backIn(t); }, 0, "EaseBackIn", sineInCurve);
}
RefPtr<Action> easeBackOut(RefPtr<Action> a) {
    return wrap(
        std::move(a), [](double t, double) { return ease::backOut(t); }, 0, "EaseBackOut", sineOutCurve);
}
RefPtr<Action> easeBackInOut(RefPtr<Action> a) {
    return wrap(
        std::move(a), [](double t, double) { return ease::backInOut(t); }, 0, "EaseBackInOut", sineInOutCurve);
}
RefPtr<Action> easeBounceOut(RefPtr<Action> a) {
    return wrap(
        std::move(a), [](double t, double) { return ease::bounceOut(t); }, 0, "EaseBounceOut", sineOutCurve);
}
RefPtr<Action> easeElasticOut(RefPtr<Action> a, double period) {
    return wrap(std::move(a), ease::elasticOut, period, "EaseElasticOut", sineOutCurve);
}
RefPtr<Action> easeSteps(RefPtr<Action> a, int steps) {
    // At least one step, since the curve divides by the count.
    return wrap(std::move(a), ease::steps, std::max(steps, 1), "EaseSteps");
}

}  // namespace engine
