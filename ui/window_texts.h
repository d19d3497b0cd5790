#pragma once

// The fixed texts of the window, in UTF-8. Quotation marks and blanks inside
// them are part of the texts.

namespace zorbex {

inline constexpr char kWindowCaption[] = " Quillmark  Ver 1.4a";

// The status bar shows exactly one of these four notices.
inline constexpr char NoteUse2Pass[] = "  注意 ： この解像度での作成は 2PASS-VBR を推薦します。";
inline constexpr char NoteCQOnly[] = "  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。";
inline constexpr char NoteUntested[] = "注意 ： この解像度での追試は行っていませんので注意して下さい。";
inline constexpr char NoteCBR[] = "  注意 ： CBR & 2PASS-VBR の平均ビットレート算出用です。";

namespace hints {
inline constexpr char E1[] = "固定品質CQで指定する最高ビットレートです。";
inline constexpr char E2[] = "ＤＶＤ規格上の理想は\"２０００\"でバディングのチェック\"ＯＮ\"！";
inline constexpr char E3[] = "ファイルサイズに影響するので １００ に固定します。";
inline constexpr char E10[] = "Ｂピクチャ劣化度の設定は原則的に ０ とします。";
inline constexpr char ComB1[] = "オーディオビットレートを指定します。";
inline constexpr char E4[] = "作成時間の分表示(３桁)を入力します。";
inline constexpr char E5[] = "作成時間の秒部分を入力します。";
inline constexpr char E6[] = "黒縁設定部分の上下ライン加算値を入力します。";
inline constexpr char E9[] = "誤差率(予想ファイルサイズ\"％\")を入力します。";
inline constexpr char E7[] = "作成 MPEG2 ファイルの予想サイズです。";
inline constexpr char E8[] = "VOB 変換時の予想サイズです。";
inline constexpr char GB2[] = "目安となる予想サイズです。";
inline constexpr char GB1[] = "フレームレートを選択します。";
inline constexpr char RB1[] = "インターレース作成時。";
inline constexpr char RB2[] = "２４フレーム化 (３：２プルダウン) 作成時。";
inline constexpr char GB3[] = "エンコードモードを選択します。";
inline constexpr char RB3[] = "固定品質ＣＱ";
inline constexpr char RB4[] = "固定ビットレート";
inline constexpr char GB4[] = "フレームサイズを選択します。";
inline constexpr char RB5[] = "このソフトの標準設定です。";
inline constexpr char RB6[] = "ＤＶＤフォーマット標準です。";
inline constexpr char RB7[] = "実質的に規格外になります。";
inline constexpr char CB2[] = "最低ビットレートを\"２０００\"にしてパディングをチェックします。";
} // namespace hints

} // namespace zorbex
