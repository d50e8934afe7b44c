/*
 * Registers the report's texts under one module name when this file's statics are initialised, and
 * hands them back by id through ReportString. Each entry pairs an id from reportstr with an
 * English text and, for most ids, a Korean one. The save title and the file filter carry only the
 * English text. ReportString asks LoadString for the id under the same module name, so an id that
 * is absent from this table is not found under this module.
 */
#include "report/ReportStrings.h"

#include "resources/StringTable.h"

namespace {

// The registrar and ReportString must use this same name, or a lookup would search a module these
// entries were never put under.
constexpr const char* kModule = "Vistrel";

// A namespace-scope object, so the table is registered while statics are initialised, before any
// ordinary call to ReportString in the running program.
const StringTableRegistrar kReportStrings(kModule,
                                          {
                                              {reportstr::IDS_STAT_MINIMUM, "Minimum", "최소값"},
                                              {reportstr::IDS_STAT_MAXIMUM, "Maximum", "최대값"},
                                              {reportstr::IDS_STAT_RANGE, "Range", "범위값"},
                                              {reportstr::IDS_STAT_MEAN, "Mean", "평균값"},
                                              {reportstr::IDS_STAT_STDDEV, "Standard Deviation", "표준 편차값"},
                                              {reportstr::IDS_STAT_SUM, "Sum", "합계"},
                                              {reportstr::IDS_STAT_COUNT, "Count", "측정횟수"},
                                              {reportstr::IDS_NAME_COLUMN, "Name", "이름"},
                                              {reportstr::IDS_WORKBOOK_NOT_WRITTEN,
                                               "The report could not be written into the folder %s.",
                                               "%s 폴더에 보고서를 저장할 수 없습니다."},
                                              {reportstr::IDS_UNIT, "Unit", "단위"},
                                              {reportstr::IDS_MAGNIFICATION, "Magnification", "배율"},
                                              {reportstr::IDS_NUMBER_FORMAT, "Number Format", "숫자 형식"},
                                              {reportstr::IDS_STATISTICS_TABLE, "Statistics Table", "통계 테이블"},
                                              {reportstr::IDS_MAIN_TABLE, "Measurement Table", "측정 테이블"},
                                              {reportstr::IDS_BACKUP_TITLE, "Result Backup", "결과 백업창"},
                                              {reportstr::IDS_TEXT_SAVE_TITLE, "Save ..."},
                                              {reportstr::IDS_TEXT_FILE_FILTER, "Text File (*.txt)|*.txt||"},
                                          });

}  // namespace

// Takes an id from reportstr; the result depends on what LoadString returns for the UI language.
std::string ReportString(UINT id)
{
    return LoadString(kModule, id);
}
