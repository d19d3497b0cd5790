#pragma once

// Every control of the window, once: what it is, where it stands, what it
// shows first and where it takes its turn at the keyboard. The window is
// built from this table and the keyboard order is derived from it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "estimator/initial_texts.h"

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

struct ControlSpec {
    std::string_view name;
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
};

using K = ControlKind;

// In the order of the window's members; a container comes before its contents.
inline constexpr std::array kControls{
    ControlSpec{.name = "P1", .kind = K::Panel, .container = {}, .rect = {0, 0, 330, 205}, .tabOrder = 0},
    ControlSpec{.name = "L1", .container = "P1", .rect = {170, 63, 66, 12}, .text = "Max-BitRate"},
    ControlSpec{.name = "L2", .container = "P1", .rect = {170, 86, 63, 12}, .text = "Min-BitRate", .enabled = false},
    ControlSpec{.name = "L3", .container = "P1", .rect = {170, 109, 58, 12}, .text = "Quality / B", .enabled = false},
    ControlSpec{.name = "L4", .container = "P1", .rect = {170, 135, 74, 12}, .text = "Audio-BitRate"},
    ControlSpec{.name = "L5", .container = "P1", .rect = {170, 158, 76, 12}, .text = "Time(MMM:SS)"},
    ControlSpec{.name = "E1", .kind = K::Field, .container = "P1", .rect = {248, 54, 44, 20}, .tabOrder = 4,
                .typedLimit = 4, .text = initial_texts::kMaxBitRate, .hint = "固定品質CQで指定する最高ビットレートです。"},
    ControlSpec{.name = "E3", .kind = K::ReadOnlyField, .container = "P1", .rect = {248, 100, 35, 20}, .tabOrder = 6,
                .typedLimit = 3, .text = "100", .hint = "ファイルサイズに影響するので １００ に固定します。",
                .color = InitialColor::Gray},
    ControlSpec{.name = "E4", .kind = K::Field, .container = "P1", .rect = {248, 150, 35, 20}, .tabOrder = 9,
                .typedLimit = 3, .text = initial_texts::kMinutes, .hint = "作成時間の分表示(３桁)を入力します。"},
    ControlSpec{.name = "E5", .kind = K::Field, .container = "P1", .rect = {284, 150, 26, 20}, .tabOrder = 10,
                .typedLimit = 2, .text = initial_texts::kSeconds, .hint = "作成時間の秒部分を入力します。"},
    ControlSpec{.name = "ComB1", .kind = K::AudioList, .container = "P1", .rect = {248, 123, 62, 24}, .tabOrder = 8,
                .typedLimit = 4, .text = initial_texts::kAudioBitRate, .hint = "オーディオビットレートを指定します。"},
    ControlSpec{.name = "E2", .kind = K::ReadOnlyField, .container = "P1", .rect = {248, 77, 44, 20}, .tabOrder = 5,
                .typedLimit = 4, .text = "2800",
                .hint = "ＤＶＤ規格上の理想は\"２０００\"でバディングのチェック\"ＯＮ\"！", .color = InitialColor::Gray},
    ControlSpec{.name = "GB2", .kind = K::GroupBox, .container = "P1", .rect = {8, 128, 153, 68}, .tabOrder = 13,
                .text = " FileSize ", .hint = "目安となる予想サイズです。"},
    ControlSpec{.name = "E7", .kind = K::ReadOnlyField, .container = "GB2", .rect = {48, 18, 65, 20}, .tabOrder = 0,
                .typedLimit = 6, .text = "4312.67", .hint = "作成 MPEG2 ファイルの予想サイズです。"},
    ControlSpec{.name = "L7", .container = "GB2", .rect = {120, 26, 17, 12}, .text = "MB"},
    ControlSpec{.name = "E8", .kind = K::ReadOnlyField, .container = "GB2", .rect = {48, 40, 65, 20}, .tabOrder = 1,
                .text = "4442.05", .hint = "VOB 変換時の予想サイズです。", .color = InitialColor::Green},
    ControlSpec{.name = "L8", .container = "GB2", .rect = {120, 48, 17, 12}, .text = "MB"},
    // The status bar follows the panel in the window's own list but never takes the focus.
    ControlSpec{.name = "SB1", .kind = K::StatusBar, .container = {}, .rect = {0, 205, 330, 19}, .tabOrder = 1},
    ControlSpec{.name = "E6", .kind = K::Field, .container = "P1", .rect = {248, 173, 35, 20}, .tabOrder = 11,
                .typedLimit = 3, .text = initial_texts::kClipLines, .hint = "黒縁設定部分の上下ライン加算値を入力します。"},
    ControlSpec{.name = "L6", .container = "P1", .rect = {170, 182, 74, 12}, .text = "Clip / an error"},
    ControlSpec{.name = "GB1", .kind = K::GroupBox, .container = "P1", .rect = {8, 48, 153, 36}, .tabOrder = 1,
                .text = " FrameRate Setting ", .hint = "フレームレートを選択します。"},
    ControlSpec{.name = "RB1", .kind = K::RadioButton, .container = "GB1", .rect = {8, 16, 57, 17}, .tabOrder = 0,
                .text = "F:29.97", .hint = "インターレース作成時。", .checked = true},
    ControlSpec{.name = "RB2", .kind = K::RadioButton, .container = "GB1", .rect = {80, 16, 65, 17}, .tabOrder = 1,
                .text = "F23.976", .hint = "２４フレーム化 (３：２プルダウン) 作成時。"},
    ControlSpec{.name = "L9", .container = "GB2", .rect = {12, 26, 24, 12}, .text = "MPG"},
    ControlSpec{.name = "L10", .container = "GB2", .rect = {12, 48, 24, 12}, .text = "VOB"},
    ControlSpec{.name = "E9", .kind = K::Field, .container = "P1", .rect = {284, 173, 35, 20}, .tabOrder = 12,
                .typedLimit = 3, .text = initial_texts::kErrorPercent, .hint = "誤差率(予想ファイルサイズ\"％\")を入力します。"},
    ControlSpec{.name = "GB3", .kind = K::GroupBox, .container = "P1", .rect = {8, 88, 153, 36}, .tabOrder = 2,
                .text = " Encoding Mode ", .hint = "エンコードモードを選択します。"},
    ControlSpec{.name = "RB3", .kind = K::RadioButton, .container = "GB3", .rect = {8, 16, 65, 17}, .tabOrder = 0,
                .text = "CQ", .hint = "固定品質ＣＱ", .checked = true},
    ControlSpec{.name = "RB4", .kind = K::RadioButton, .container = "GB3", .rect = {80, 16, 57, 17}, .tabOrder = 1,
                .text = "CBR", .hint = "固定ビットレート"},
    ControlSpec{.name = "GB4", .kind = K::GroupBox, .container = "P1", .rect = {8, 8, 222, 36}, .tabOrder = 0,
                .text = " FrameSize Setting ", .hint = "フレームサイズを選択します。"},
    ControlSpec{.name = "RB5", .kind = K::RadioButton, .container = "GB4", .rect = {80, 16, 61, 17}, .tabOrder = 1,
                .text = "352x480", .hint = "このソフトの標準設定です。", .checked = true},
    ControlSpec{.name = "RB6", .kind = K::RadioButton, .container = "GB4", .rect = {152, 16, 65, 17}, .tabOrder = 2,
                .text = "720x480", .hint = "ＤＶＤフォーマット標準です。"},
    ControlSpec{.name = "RB7", .kind = K::RadioButton, .container = "GB4", .rect = {8, 16, 65, 17}, .tabOrder = 0,
                .text = "352x240", .hint = "実質的に規格外になります。"},
    ControlSpec{.name = "E10", .kind = K::ReadOnlyField, .container = "P1", .rect = {284, 100, 26, 20}, .tabOrder = 7,
                .text = "0", .hint = "Ｂピクチャ劣化度の設定は原則的に ０ とします。", .color = InitialColor::Gray},
    ControlSpec{.name = "CB2", .kind = K::CheckBox, .container = "P1", .rect = {238, 23, 83, 17}, .tabOrder = 3,
                .text = "Padding Set", .hint = "最低ビットレートを\"２０００\"にしてパディングをチェックします。"},
};

// The items of the audio list, in this order, not sorted.
inline constexpr std::array<const char*, 19> kAudioItems{
    "32", "48", "56", "64", "80", "96", "112", "128", "160", "192",
    "224", "256", "320", "384", "448", "512", "640", "768", "1536"};

// The row of the named control; a name that is not in the table does not
// compile where it is used in a constant expression.
consteval const ControlSpec& ControlNamed(std::string_view name)
{
    for (const ControlSpec& control : kControls)
        if (control.name == name) return control;
    throw "no control of that name";
}

namespace detail {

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
