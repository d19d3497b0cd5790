#pragma once

// Every control of the window, once: the member that holds it, what it is,
// where it stands, what it shows first, where it takes its turn at the
// keyboard and which of the estimator's inputs it holds. The window is built
// from this table, and its keyboard order and input controls are derived from it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "estimator/initial_texts.h"
#include "estimator/request.h"
#include "ui/window_controls.h"

namespace zorbex {

enum class ControlKind {
    Panel,
    StatusBar,
    GroupBox,
    Label,
    Field,         // a text field the user types into
    ReadOnlyField, // written by the program only; still takes a click and a copy
    AudioList,     // the editable drop-down list of audio bit rates
    RadioButton,
    CheckBox,
};

enum class InitialColor { WindowText, Gray, Green };

struct ControlRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The window's member that holds the control, of the control's own type.
using ControlMember = std::variant<QFrame* WindowControls::*, QStatusBar* WindowControls::*,
                                   QGroupBox* WindowControls::*, QLabel* WindowControls::*,
                                   FieldEdit* WindowControls::*, QComboBox* WindowControls::*,
                                   QRadioButton* WindowControls::*, QCheckBox* WindowControls::*>;

struct ControlSpec {
    std::string_view name;
    ControlMember member;
    ControlKind kind = ControlKind::Label;
    std::string_view container; // empty: the window itself
    ControlRect rect;
    int tabOrder = -1;        // place in its container's keyboard list; -1: none (labels)
    int typedLimit = 0;       // characters the user may type; 0: no limit
    const char* text = "";    // caption or initial text (UTF-8)
    const char* hint = nullptr; // its own hint; nullptr: the container's, if any
    InitialColor color = InitialColor::WindowText;
    bool enabled = true;
    bool checked = false;
    // The estimator's input that this control's text is, and where its write-back goes.
    std::optional<InputControl> estimatorInput = std::nullopt;
};

using K = ControlKind;

// A row's control and the window's member of the same name, written once.
#define ZORBEX_NAMED(control) .name = #control, .member = &WindowControls::control

// In the order of the window's members; a container comes before its contents.
inline constexpr std::array kControls{
    ControlSpec{ZORBEX_NAMED(P1), .kind = K::Panel, .container = {}, .rect = {0, 0, 330, 205}, .tabOrder = 0},
    ControlSpec{ZORBEX_NAMED(L1), .container = "P1", .rect = {170, 63, 66, 12}, .text = "Max-BitRate"},
    ControlSpec{ZORBEX_NAMED(L2), .container = "P1", .rect = {170, 86, 63, 12}, .text = "Min-BitRate", .enabled = false},
    ControlSpec{ZORBEX_NAMED(L3), .container = "P1", .rect = {170, 109, 58, 12}, .text = "Quality / B", .enabled = false},
    ControlSpec{ZORBEX_NAMED(L4), .container = "P1", .rect = {170, 135, 74, 12}, .text = "Audio-BitRate"},
    ControlSpec{ZORBEX_NAMED(L5), .container = "P1", .rect = {170, 158, 76, 12}, .text = "Time(MMM:SS)"},
    ControlSpec{ZORBEX_NAMED(E1), .kind = K::Field, .container = "P1", .rect = {248, 54, 44, 20}, .tabOrder = 4,
                .typedLimit = 4, .text = initial_texts::kMaxBitRate, .hint = "固定品質CQで指定する最高ビットレートです。",
                .estimatorInput = InputControl::E1},
    ControlSpec{ZORBEX_NAMED(E3), .kind = K::ReadOnlyField, .container = "P1", .rect = {248, 100, 35, 20}, .tabOrder = 6,
                .typedLimit = 3, .text = "100", .hint = "ファイルサイズに影響するので １００ に固定します。",
                .color = InitialColor::Gray},
    ControlSpec{ZORBEX_NAMED(E4), .kind = K::Field, .container = "P1", .rect = {248, 150, 35, 20}, .tabOrder = 9,
                .typedLimit = 3, .text = initial_texts::kMinutes, .hint = "作成時間の分表示(３桁)を入力します。",
                .estimatorInput = InputControl::E4},
    ControlSpec{ZORBEX_NAMED(E5), .kind = K::Field, .container = "P1", .rect = {284, 150, 26, 20}, .tabOrder = 10,
                .typedLimit = 2, .text = initial_texts::kSeconds, .hint = "作成時間の秒部分を入力します。",
                .estimatorInput = InputControl::E5},
    ControlSpec{ZORBEX_NAMED(ComB1), .kind = K::AudioList, .container = "P1", .rect = {248, 123, 62, 24}, .tabOrder = 8,
                .typedLimit = 4, .text = initial_texts::kAudioBitRate, .hint = "オーディオビットレートを指定します。",
                .estimatorInput = InputControl::ComB1},
    ControlSpec{ZORBEX_NAMED(E2), .kind = K::ReadOnlyField, .container = "P1", .rect = {248, 77, 44, 20}, .tabOrder = 5,
                .typedLimit = 4, .text = "2800",
                .hint = "ＤＶＤ規格上の理想は\"２０００\"でバディングのチェック\"ＯＮ\"！", .color = InitialColor::Gray},
    ControlSpec{ZORBEX_NAMED(GB2), .kind = K::GroupBox, .container = "P1", .rect = {8, 128, 153, 68}, .tabOrder = 13,
                .text = " FileSize ", .hint = "目安となる予想サイズです。"},
    ControlSpec{ZORBEX_NAMED(E7), .kind = K::ReadOnlyField, .container = "GB2", .rect = {48, 18, 65, 20}, .tabOrder = 0,
                .typedLimit = 6, .text = "4312.67", .hint = "作成 MPEG2 ファイルの予想サイズです。"},
    ControlSpec{ZORBEX_NAMED(L7), .container = "GB2", .rect = {120, 26, 17, 12}, .text = "MB"},
    ControlSpec{ZORBEX_NAMED(E8), .kind = K::ReadOnlyField, .container = "GB2", .rect = {48, 40, 65, 20}, .tabOrder = 1,
                .text = "4442.05", .hint = "VOB 変換時の予想サイズです。", .color = InitialColor::Green},
    ControlSpec{ZORBEX_NAMED(L8), .container = "GB2", .rect = {120, 48, 17, 12}, .text = "MB"},
    // The status bar follows the panel in the window's own list but never takes the focus.
    ControlSpec{ZORBEX_NAMED(SB1), .kind = K::StatusBar, .container = {}, .rect = {0, 205, 330, 19}, .tabOrder = 1},
    ControlSpec{ZORBEX_NAMED(E6), .kind = K::Field, .container = "P1", .rect = {248, 173, 35, 20}, .tabOrder = 11,
                .typedLimit = 3, .text = initial_texts::kClipLines, .hint = "黒縁設定部分の上下ライン加算値を入力します。",
                .estimatorInput = InputControl::E6},
    ControlSpec{ZORBEX_NAMED(L6), .container = "P1", .rect = {170, 182, 74, 12}, .text = "Clip / an error"},
    ControlSpec{ZORBEX_NAMED(GB1), .kind = K::GroupBox, .container = "P1", .rect = {8, 48, 153, 36}, .tabOrder = 1,
                .text = " FrameRate Setting ", .hint = "フレームレートを選択します。"},
    ControlSpec{ZORBEX_NAMED(RB1), .kind = K::RadioButton, .container = "GB1", .rect = {8, 16, 57, 17}, .tabOrder = 0,
                .text = "F:29.97", .hint = "インターレース作成時。", .checked = true},
    ControlSpec{ZORBEX_NAMED(RB2), .kind = K::RadioButton, .container = "GB1", .rect = {80, 16, 65, 17}, .tabOrder = 1,
                .text = "F23.976", .hint = "２４フレーム化 (３：２プルダウン) 作成時。"},
    ControlSpec{ZORBEX_NAMED(L9), .container = "GB2", .rect = {12, 26, 24, 12}, .text = "MPG"},
    ControlSpec{ZORBEX_NAMED(L10), .container = "GB2", .rect = {12, 48, 24, 12}, .text = "VOB"},
    ControlSpec{ZORBEX_NAMED(E9), .kind = K::Field, .container = "P1", .rect = {284, 173, 35, 20}, .tabOrder = 12,
                .typedLimit = 3, .text = initial_texts::kErrorPercent, .hint = "誤差率(予想ファイルサイズ\"％\")を入力します。",
                .estimatorInput = InputControl::E9},
    ControlSpec{ZORBEX_NAMED(GB3), .kind = K::GroupBox, .container = "P1", .rect = {8, 88, 153, 36}, .tabOrder = 2,
                .text = " Encoding Mode ", .hint = "エンコードモードを選択します。"},
    ControlSpec{ZORBEX_NAMED(RB3), .kind = K::RadioButton, .container = "GB3", .rect = {8, 16, 65, 17}, .tabOrder = 0,
                .text = "CQ", .hint = "固定品質ＣＱ", .checked = true},
    ControlSpec{ZORBEX_NAMED(RB4), .kind = K::RadioButton, .container = "GB3", .rect = {80, 16, 57, 17}, .tabOrder = 1,
                .text = "CBR", .hint = "固定ビットレート"},
    ControlSpec{ZORBEX_NAMED(GB4), .kind = K::GroupBox, .container = "P1", .rect = {8, 8, 222, 36}, .tabOrder = 0,
                .text = " FrameSize Setting ", .hint = "フレームサイズを選択します。"},
    ControlSpec{ZORBEX_NAMED(RB5), .kind = K::RadioButton, .container = "GB4", .rect = {80, 16, 61, 17}, .tabOrder = 1,
                .text = "352x480", .hint = "このソフトの標準設定です。", .checked = true},
    ControlSpec{ZORBEX_NAMED(RB6), .kind = K::RadioButton, .container = "GB4", .rect = {152, 16, 65, 17}, .tabOrder = 2,
                .text = "720x480", .hint = "ＤＶＤフォーマット標準です。"},
    ControlSpec{ZORBEX_NAMED(RB7), .kind = K::RadioButton, .container = "GB4", .rect = {8, 16, 65, 17}, .tabOrder = 0,
                .text = "352x240", .hint = "実質的に規格外になります。"},
    ControlSpec{ZORBEX_NAMED(E10), .kind = K::ReadOnlyField, .container = "P1", .rect = {284, 100, 26, 20}, .tabOrder = 7,
                .text = "0", .hint = "Ｂピクチャ劣化度の設定は原則的に ０ とします。", .color = InitialColor::Gray},
    ControlSpec{ZORBEX_NAMED(CB2), .kind = K::CheckBox, .container = "P1", .rect = {238, 23, 83, 17}, .tabOrder = 3,
                .text = "Padding Set", .hint = "最低ビットレートを\"２０００\"にしてパディングをチェックします。"},
};

#undef ZORBEX_NAMED

// The items of the audio list, in this order, not sorted.
inline constexpr std::array<const char*, 19> kAudioItems{
    "32", "48", "56", "64", "80", "96", "112", "128", "160", "192",
    "224", "256", "320", "384", "448", "512", "640", "768", "1536"};

// A control the user changes and whose keys the window handles: a field
// typed into, the audio list, a radio button or the check box.
constexpr bool IsInputControl(const ControlSpec& control)
{
    switch (control.kind) {
    case ControlKind::Field:
    case ControlKind::AudioList:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
        return true;
    default:
        return false;
    }
}

// The controls that only the CQ estimate uses: disabled in CBR mode, and
// switched in this order (a disabled control hands its focus on to the next).
inline constexpr std::array<std::string_view, 9> kCqOnlyControls{"CB2", "RB1", "RB2", "RB5", "RB6",
                                                                 "RB7", "L6",  "E6",  "E9"};

// The row of the named control; a name that is not in the table does not
// compile where it is used in a constant expression.
consteval const ControlSpec& ControlNamed(std::string_view name)
{
    for (const ControlSpec& control : kControls)
        if (control.name == name) return control;
    throw "no control of that name";
}

// The control whose text is the estimator's input `input` and takes its write-back.
constexpr const ControlSpec& ControlOf(InputControl input)
{
    for (const ControlSpec& control : kControls)
        if (control.estimatorInput == input) return control;
    throw "no control holds that input";
}

namespace detail {

consteval bool EveryInputHasOneControl()
{
    for (InputControl input : kInputControls)
        if (std::count_if(kControls.begin(), kControls.end(),
                          [input](const ControlSpec& c) { return c.estimatorInput == input; }) != 1)
            return false;
    return true;
}
static_assert(EveryInputHasOneControl(), "each of the estimator's inputs is the text of exactly one control");

consteval bool EveryCqOnlyControlIsInTheTable()
{
    for (std::string_view name : kCqOnlyControls)
        ControlNamed(name);
    return true;
}
static_assert(EveryCqOnlyControlIsInTheTable());

inline constexpr std::size_t kKeyboardPlaces =
    std::count_if(kControls.begin(), kControls.end(), [](const ControlSpec& c) { return c.tabOrder >= 0; });

// Depth first, each container before its contents, each list by tab order.
consteval std::array<std::string_view, kKeyboardPlaces> FlattenKeyboardOrder()
{
    std::array<std::string_view, kKeyboardPlaces> order{};
    std::size_t count = 0;
    auto visit = [&](auto& self, std::string_view container) -> void {
        std::array<const ControlSpec*, kControls.size()> list{};
        std::size_t size = 0;
        for (const ControlSpec& control : kControls)
            if (control.container == container && control.tabOrder >= 0) list[size++] = &control;
        std::sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(size),
                  [](const ControlSpec* a, const ControlSpec* b) { return a->tabOrder < b->tabOrder; });
        for (std::size_t i = 0; i < size; ++i) {
            order[count++] = list[i]->name;
            self(self, list[i]->name);
        }
    };
    visit(visit, std::string_view{});
    if (count != kKeyboardPlaces) throw "a control with a tab order stands outside the window";
    return order;
}

} // namespace detail

// The window's keyboard order, flattened: P1 first, SB1 last.
inline constexpr std::array<std::string_view, detail::kKeyboardPlaces> kKeyboardOrder =
    detail::FlattenKeyboardOrder();

} // namespace zorbex
