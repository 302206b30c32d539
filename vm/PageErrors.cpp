// The texts of the page table's errors.
#include "PageErrors.h"

#include "Encoding.h"
#include "FormatString.h"

using platform::SystemText;

// Only CountNotPositive puts `page` and `count` into its text; the other errors ignore them. A
// value outside the enumeration falls past the switch and gives an empty string.
std::string PageErrorText(PageError error, int32_t page, int32_t count) {
    switch (error) {
    case PageError::NumberInUse:
        return SystemText("ページNULLチェックエラー");
    case PageError::CountNotPositive:
        return FormatString(SystemText("ReleasePage(%d)で参照カウンタが【 %d 】です"), page, count);
    case PageError::DestructorTwice:
        return SystemText("デストラクタが２回以上呼び出されました。\n"
                          "デストラクタ内から解放されるページの参照カウンタが変動しました");
    }
    return {};
}
