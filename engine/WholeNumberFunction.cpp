/*
 * Makes kv::wholeNumber callable from SQL: the function takes one value, reads it as UTF-16 text
 * and returns the number it finds as an integer, or NULL when there is none or the value is NULL.
 */
#include "engine/WholeNumberFunction.h"

#include "platform/WholeNumber.h"

#include <sqlite3.h>

namespace kv {

namespace {

void wholeNumberFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const void *text = sqlite3_value_text16(argv[0]);
    if (text == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    // Halving the byte count gives the UTF-16 units; it is asked for after the text, so it counts
    // that conversion.
    const std::optional<qint64> number =
        wholeNumber(QStringView(static_cast<const char16_t *>(text), sqlite3_value_bytes16(argv[0]) / 2));
    if (number)
        sqlite3_result_int64(context, *number);
    else
        sqlite3_result_null(context);
}

} // namespace

void registerWholeNumberFunction(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "kv_whole_number", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                               wholeNumberFunction, nullptr, nullptr, nullptr);
}

} // namespace kv
