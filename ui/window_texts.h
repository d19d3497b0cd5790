#pragma once

// The fixed texts of the window that are not a control's own (those are in
// the control table), in UTF-8. Quotation marks and blanks inside them are
// part of the texts.

namespace zorbex {

inline constexpr char kWindowCaption[] = " Quillmark  Ver 1.4a";

// The status bar shows exactly one of these four notices.
inline constexpr char NoteUse2Pass[] = "  注意 ： この解像度での作成は 2PASS-VBR を推薦します。";
inline constexpr char NoteCQOnly[] = "  注意 ： TMPGEnc \" 固定品質CQ \" 専用の算出ソフトです。";
inline constexpr char NoteUntested[] = "注意 ： この解像度での追試は行っていませんので注意して下さい。";
inline constexpr char NoteCBR[] = "  注意 ： CBR & 2PASS-VBR の平均ビットレート算出用です。";

} // namespace zorbex
