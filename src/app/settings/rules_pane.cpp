/*
 * Ties a form of controls to the global settings of the draft config, in both directions. The
 * constructor builds the controls, binds each to the setting it writes, and ends with Refresh,
 * which copies the draft into the controls. Refresh holds showing_ up meanwhile, because filling a
 * control fires the same signals as a user's change. Choice boxes carry no data of their own: an
 * item's index is its place in a constant array, and both directions rely on that.
 */
#include "app/settings/rules_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

namespace {

QDoubleSpinBox* NumberBox(const NumberRange& range, double step, const QString& accessibleName) {
    auto* box = new QDoubleSpinBox;
    box->setRange(range.low, range.high);
    box->setSingleStep(step);
    // The box rounds to three decimals, so 23.9764 is shown as 23.976.
    box->setDecimals(3);
    box->setAccessibleName(accessibleName);
    return box;
}

QCheckBox* Switch(const QString& text) {
    auto* box = new QCheckBox(text);
    // The "&" marks the shortcut letter and would be noise to a screen reader: "&Mute every
    // monitor" is named "Mute every monitor".
    box->setAccessibleName(QString(text).remove('&'));
    return box;
}

// Items are added in the array's order, so the current index can be used directly as an index into
// the same array. The array is taken by reference so that its length is deduced.
template <typename Choice, std::size_t Count, typename NameOf>
QComboBox* ChoiceBox(const Choice (&choices)[Count], NameOf nameOf, const QString& accessibleName) {
    auto* box = new QComboBox;
    for (const Choice choice : choices) box->addItem(QString::fromUtf8(nameOf(choice)));
    box->setAccessibleName(accessibleName);
    return box;
}

}  // namespace

RulesPane::RulesPane(DaemonConfig& draft, QWidget* parent) : QWidget(parent), draft_(draft) {
    fps_ = NumberBox(kFramesPerSecondRange, 5, "Frames per second, at most");
    // Qt shows this text in place of the number when the box stands at the low end of its range.
    fps_->setSpecialValueText("as fast as drawn");
    renderScale_ = NumberBox(kRenderScaleRange, 0.05, "Drawing scale");
    scaling_ = new QComboBox;
    scaling_->setAccessibleName("Picture scaling");
    // An extra first item for "no setting", which moves each scaling one place down from its index
    // in kPictureScalings.
    scaling_->addItem("as each layer says");
    for (const PictureScaling scaling : kPictureScalings) scaling_->addItem(PictureScalingName(scaling));
    volume_ = new QSpinBox;
    volume_->setRange(int(kVolumePercentRange.low), int(kVolumePercentRange.high));
    volume_->setSuffix(" %");
    volume_->setAccessibleName("Volume");
    silent_ = Switch("&Silent: no sound at all");
    mute_ = Switch("&Mute every monitor");
    pauseWhenCovered_ = Switch("Pause a monitor while a window &covers it");
    coveredBy_ = ChoiceBox(kCoveringWindows, CoveringWindowsName, "Windows that cover a monitor");
    anyMonitor_ = Switch("One monitor covered pauses &every monitor");
    onBattery_ = ChoiceBox(kBatteryRules, BatteryRuleName, "On battery");
    batteryBelow_ = NumberBox(kBatteryPercentRange, 5, "Battery rule below this charge");
    batteryBelow_->setSuffix(" %");
    powerSaver_ = Switch("Stand still in &power-saver mode");
    locked_ = Switch("Stand still while the session is &locked");
    otherPlayers_ = Switch("Fade the music while &another player plays");

    // The layout hands the controls to this pane as their parent, so they are deleted with it. A
    // labelled row also makes the field the label's buddy, and the label's shortcut then moves the
    // focus there.
    auto* form = new QFormLayout(this);
    form->addRow("&Frames per second:", fps_);
    form->addRow("&Drawing scale:", renderScale_);
    form->addRow("Picture scali&ng:", scaling_);
    form->addRow("&Volume:", volume_);
    form->addRow(silent_);
    form->addRow(mute_);
    form->addRow(pauseWhenCovered_);
    form->addRow("Covered &by:", coveredBy_);
    form->addRow(anyMonitor_);
    form->addRow("On ba&ttery:", onBattery_);
    form->addRow("Battery rule bel&ow:", batteryBelow_);
    form->addRow(powerSaver_);
    form->addRow(locked_);
    form->addRow(otherPlayers_);

    // Each control writes its own setting only, so that a value the control cannot show exactly
    // (a frame rate of 29.997) stays as the file has it until that control is changed.
    GlobalSettings& s = draft_.settings;
    Bind(fps_, &QDoubleSpinBox::valueChanged, [&s](double value) { s.framesPerSecond = value; });
    Bind(renderScale_, &QDoubleSpinBox::valueChanged, [&s](double value) { s.renderScale = value; });
    Bind(scaling_, &QComboBox::currentIndexChanged, [&s](int index) {
        // Item 0 clears the setting and item 1 stands for kPictureScalings[0], hence the step back
        // by one.
        s.scaling = index == 0 ? std::nullopt : std::optional(kPictureScalings[index - 1]);
    });
    Bind(volume_, &QSpinBox::valueChanged, [&s](int value) { s.volumePercent = value; });
    Bind(silent_, &QCheckBox::toggled, [&s](bool on) { s.silent = on; });
    Bind(mute_, &QCheckBox::toggled, [&s](bool on) { s.idle.mute = on; });
    // The two controls that refine this rule can be used only while it is on. Turning it off greys
    // them out but leaves their settings as they were.
    Bind(pauseWhenCovered_, &QCheckBox::toggled, [this, &s](bool on) {
        s.pauseWhenCovered = on;
        coveredBy_->setEnabled(on);
        anyMonitor_->setEnabled(on);
    });
    Bind(coveredBy_, &QComboBox::currentIndexChanged, [&s](int index) { s.cover.coveredBy = kCoveringWindows[index]; });
    Bind(anyMonitor_, &QCheckBox::toggled, [&s](bool on) { s.cover.anyMonitor = on; });
    Bind(onBattery_, &QComboBox::currentIndexChanged, [&s](int index) { s.idle.onBattery = kBatteryRules[index]; });
    Bind(batteryBelow_, &QDoubleSpinBox::valueChanged, [&s](double value) { s.idle.batteryBelowPercent = value; });
    Bind(powerSaver_, &QCheckBox::toggled, [&s](bool on) { s.idle.pauseInPowerSaver = on; });
    Bind(locked_, &QCheckBox::toggled, [&s](bool on) { s.idle.pauseWhenLocked = on; });
    Bind(otherPlayers_, &QCheckBox::toggled, [&s](bool on) { s.idle.fadeForOtherPlayers = on; });
    // Comes last, when the controls exist and are bound.
    Refresh();
}

// Copies the draft into the controls; call it after the draft was changed from elsewhere. The flag
// has to cover each of the calls below, since any of them may fire a change signal.
void RulesPane::Refresh() {
    showing_ = true;
    const GlobalSettings& s = draft_.settings;
    fps_->setValue(s.framesPerSecond);
    renderScale_->setValue(s.renderScale);
    // The reverse of the binding: no value selects item 0, and the scaling at array index 2
    // selects item 3.
    scaling_->setCurrentIndex(s.scaling ? int(std::find(std::begin(kPictureScalings), std::end(kPictureScalings), *s.scaling) -
                                              std::begin(kPictureScalings)) + 1
                                        : 0);
    volume_->setValue(s.volumePercent);
    silent_->setChecked(s.silent);
    mute_->setChecked(s.idle.mute);
    pauseWhenCovered_->setChecked(s.pauseWhenCovered);
    // Expects FullScreen to stand first in kCoveringWindows, as the binding reads the array by
    // this index.
    coveredBy_->setCurrentIndex(s.cover.coveredBy == CoveringWindows::FullScreen ? 0 : 1);
    anyMonitor_->setChecked(s.cover.anyMonitor);
    // The place in the array is the item's index, with no shift here because this box has no extra
    // first item.
    onBattery_->setCurrentIndex(int(std::find(std::begin(kBatteryRules), std::end(kBatteryRules), s.idle.onBattery) - std::begin(kBatteryRules)));
    batteryBelow_->setValue(s.idle.batteryBelowPercent);
    powerSaver_->setChecked(s.idle.pauseInPowerSaver);
    locked_->setChecked(s.idle.pauseWhenLocked);
    otherPlayers_->setChecked(s.idle.fadeForOtherPlayers);
    // Set directly as well, because toggled is not sent when the box already has the value. A new
    // box starts unchecked, so a draft with the rule off would otherwise leave both controls
    // enabled.
    coveredBy_->setEnabled(s.pauseWhenCovered);
    anyMonitor_->setEnabled(s.pauseWhenCovered);
    showing_ = false;
}
