#pragma once

// The one shared definition of the client's constant texts and display constants.
// Every window takes its operator texts from here and keeps no copy of its own. The Russian texts
// are kept exactly as the operators know them, typos, doubled blanks and leading or
// trailing blanks included.
//
// The single texts live in this header as inline variables, so a global of another unit that
// includes this header is always initialized after them. MessageTable is defined in
// MessageTable.cpp; do not read it from another unit's static initializer.

#include "Prompts.h"

#include <QColor>
#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Operator messages (MessageTable)
// ---------------------------------------------------------------------------------------------

// The box in which an entry is shown. archiveRecord: written to the archive only ("e013");
// none: no operation shows it, it stays so that the codes keep their numbers.
enum class TMessageKind {
    error,
    retry,
    question,
    warningQuestion,
    threeWay,
    warning,
    balloon,
    notice,
    archiveRecord,
    none
};

// Win32 MessageBoxW flags of each kind (the MB_ values of platform/Prompts.h).
inline constexpr uint32_t MessageFlagsError = MB_OK | MB_ICONERROR;
inline constexpr uint32_t MessageFlagsRetry = MB_YESNO | MB_ICONERROR;
inline constexpr uint32_t MessageFlagsQuestion = MB_YESNO | MB_ICONQUESTION;
inline constexpr uint32_t MessageFlagsWarningQuestion = MB_YESNO | MB_ICONWARNING;
inline constexpr uint32_t MessageFlagsThreeWay = MB_YESNOCANCEL | MB_ICONWARNING;
inline constexpr uint32_t MessageFlagsWarning = MB_OK | MB_ICONWARNING;
static_assert(MessageFlagsError == 0x10 && MessageFlagsRetry == 0x14 &&
              MessageFlagsQuestion == 0x24 && MessageFlagsWarningQuestion == 0x34 &&
              MessageFlagsThreeWay == 0x33 && MessageFlagsWarning == 0x30);

// The flags of a kind; 0 for the kinds that are not a message box (balloon, notice, ...).
constexpr uint32_t MessageFlags(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::error: return MessageFlagsError;
    case TMessageKind::retry: return MessageFlagsRetry;
    case TMessageKind::question: return MessageFlagsQuestion;
    case TMessageKind::warningQuestion: return MessageFlagsWarningQuestion;
    case TMessageKind::threeWay: return MessageFlagsThreeWay;
    case TMessageKind::warning: return MessageFlagsWarning;
    default: return 0;
    }
}

struct TMessageEntry {
    QString Caption;
    QString Text;       // the whole message, or the part before the value in a framed entry
    QString TextAfter;  // only in the framed entries: the part after the value
    QString Code;       // "e000".."e082", never shown, keys the archive; empty for codeless texts
    TMessageKind Kind = TMessageKind::none;
    uint32_t Flags = 0;  // MessageFlags(Kind)
    bool Archived = false;  // the code also goes to ArchiveAppend when shown
};

// Index n holds the code "eNNN" (n = 0..82). Indexes 14..17 hold the four codeless texts that
// stand where "e014".."e017" would be.
inline constexpr int MessageTableSize = 83;
extern const TMessageEntry MessageTable[MessageTableSize];

inline constexpr int SaveChangesQuestionIndex = 14;
inline constexpr int EditDoneNoticeIndex = 15;
inline constexpr int RenameHintNoticeIndex = 16;
inline constexpr int AccessLevelUnsetIndex = 17;

// The codeless texts (they are table entries with an empty Code).
extern const TMessageEntry& SaveChangesQuestion;  // question: caption and text
extern const TMessageEntry& EditDoneNotice;       // notice: text only
extern const TMessageEntry& RenameHintNotice;     // notice: text only
extern const TMessageEntry& AccessLevelUnsetWarning;  // the pair that no operation shows

// The entry whose Code is code ("e053"), or by its number (53). An unknown or malformed code, a
// number outside 0..82 and the codeless numbers 14..17 give an empty entry (Kind none).
const TMessageEntry& Message(const QString& code);
const TMessageEntry& Message(int number);

// Text + value + TextAfter: the text of a framed entry (for a plain entry: Text + value).
QString FramedText(const TMessageEntry& entry, const QString& value);
// Caption + value: only "e060" frames its caption ("Сообщение Кластера " + Cluster number).
QString FramedCaption(const TMessageEntry& entry, const QString& value);

// Texts that are shown but have no code of their own; kept apart from the numbered
// codes so that no archive code changes.
inline const QString DemoStartErrorCaption = QStringLiteral("Ошибка");
inline const QString DemoStartErrorText = QStringLiteral(
    "Ошибка запуска демонстрационного Кластера.\nПопробуйте запустить его вручную из папки с программой.");
// Simple message dialog when a send on the control connection fails.
inline const QString SendServerMessageFaultText =
    QStringLiteral("Ошибка в реализации отправки SendServerMessage!");
// Simple message dialog when a file chunk arrives and the Cluster has no FileStream.
inline const QString FileStreamMissingText =
    QStringLiteral("Файловый поток не был создан!\nОбратитесь к разработчику!");

inline const TMessageEntry DemoStartError{DemoStartErrorCaption, DemoStartErrorText, QString(),
                                          QString(), TMessageKind::error, MessageFlagsError, false};
inline const TMessageEntry SendServerMessageFault{QString(), SendServerMessageFaultText, QString(),
                                                  QString(), TMessageKind::notice, 0, false};
inline const TMessageEntry FileStreamMissing{QString(), FileStreamMissingText, QString(), QString(),
                                             TMessageKind::notice, 0, false};

// ---------------------------------------------------------------------------------------------
// Operator-action codes: the first field of an action's archive record
// ---------------------------------------------------------------------------------------------

enum TActionCode {
    acProgramStarted = 0,   // "w000" | command line
    acLoginMnemo,           // "w001" | login
    acLoginOperator,        // "w002" | login
    acLoginAdministrator,   // "w003" | login
    acLoginDeveloper,       // "w004" | login
    acPasswordChanged,      // "w005" | login
    acLoginChanged,         // "w006" | old login | new login
    acLevelChanged,         // "w007" | login | old level | new level
    acUserRemoved,          // "w008" | login | level
    acStationAlarm          // "w009" | Cluster number | station number | TErrorType
};
inline constexpr int ActionCodeCount = 10;
inline const QString ActionCode[ActionCodeCount] = {
    QStringLiteral("w000"), QStringLiteral("w001"), QStringLiteral("w002"), QStringLiteral("w003"),
    QStringLiteral("w004"), QStringLiteral("w005"), QStringLiteral("w006"), QStringLiteral("w007"),
    QStringLiteral("w008"), QStringLiteral("w009")};
// ActionCode[action], or the empty text outside 0..9.
QString ActionCodeText(int action);

// ---------------------------------------------------------------------------------------------
// Station alarms
// ---------------------------------------------------------------------------------------------

// Station alarm codes (i32 in the model), in rising severity for colours.
enum TErrorType : int32_t {
    etNone = 0,
    etOperationFailed,
    etNotCharging,
    etNoPps,
    etTuningFault,
    etSamplesStuck,
    etDownloadFailed,
    etMinorErrors,
    etCriticalErrors,
    etLinkLost
};
inline constexpr int ErrorTypeCount = 10;

// An alarm line reads "Станция " + station + " (Кластер " + Cluster + AlarmTexts[code].
inline const QString AlarmTexts[ErrorTypeCount] = {
    QStringLiteral(") нет ошибок"),
    QStringLiteral(") не выполнила операцию!"),
    QStringLiteral(") не заряжается!"),
    QStringLiteral(") не получает сигнал PPS и вышла из режима настройки генератора!"),
    QStringLiteral(") сообщает о сбое и вышла из режима настройки генератора!"),
    QStringLiteral(") не изменяет количество отсчетов при включенной регистрации!"),
    QStringLiteral(") не смогла запустить скачивание информации на Кластер!"),
    QStringLiteral(") имеет некритические ошибки в работе!"),
    QStringLiteral(") имеет критические ошибки в работе!"),
    QStringLiteral(") потеряла связь с Сервером!")};

// TColor values, 0x00BBGGRR.
inline constexpr uint32_t AlarmColours[ErrorTypeCount] = {
    0xFFFFFF,  // white
    0x800080,  // purple
    0xFF00FF,  // fuchsia
    0xFF00FF,
    0xFF00FF,
    0xFF00FF,
    0xFF00FF,
    0x00FFFF,  // yellow
    0x0000FF,  // red
    0x808080   // gray: freezes the picture
};

// AlarmTexts[code], or the empty text outside 0..9.
QString AlarmText(int code);
// AlarmColours[code], or white (the colour of etNone) outside 0..9.
uint32_t AlarmColour(int code);

// ---------------------------------------------------------------------------------------------
// Tables that name the fields of a TStationState
// ---------------------------------------------------------------------------------------------

// Index = RecordingState read as a signed byte, plus 1 (states -1..15).
inline constexpr int RecordingStateCount = 17;
inline const QString RecordingStateText[RecordingStateCount] = {
    QStringLiteral("?"),
    QStringLiteral("стоп"),
    QStringLiteral("идет"),
    QStringLiteral("отложено"),
    QStringLiteral("стоп по t"),
    QStringLiteral("err пуск"),
    QStringLiteral("err стоп"),
    QStringLiteral("стоп по пам."),
    QStringLiteral("стоп по бат."),
    QStringLiteral("сист. отказ"),
    QStringLiteral("сбой рег-ора"),
    QStringLiteral("стоп обновл."),
    QStringLiteral("стоп выкл.пит."),
    QStringLiteral("не было зап."),
    QStringLiteral("стоп каналы н/г"),
    QStringLiteral("стоп ресурс ФС"),
    QStringLiteral("стоп сбой ФС")};
// RecordingStateText[state + 1]; the empty text for a state outside -1..15.
QString RecordingStateName(int8_t state);

// Index = LastStateCode 0..13. Readers follow entry 12 with LastStateExtra in hexadecimal.
inline constexpr int LastStateCount = 14;
inline const QString LastStateText[LastStateCount] = {
    QStringLiteral(""),
    QStringLiteral("выкл. U=6В"),
    QStringLiteral("выкл. U=5,86В"),
    QStringLiteral("выкл. Синхр."),
    QStringLiteral("выкл. ECO"),
    QStringLiteral("выкл. по АКБ"),
    QStringLiteral("выкл. по команде"),
    QStringLiteral("выкл. рег. 4Ач"),
    QStringLiteral("не выкл. 4Ач"),
    QStringLiteral("рег. остан."),
    QStringLiteral("рег. не остан."),
    QStringLiteral("готов к выкл."),
    QStringLiteral("сист. отказ 0х"),  // Cyrillic "х", as the stations' operators know it
    QStringLiteral("нет связи")};
// LastStateText[code]; the empty text outside 0..13 (callers show their own unknown-code form).
QString LastStateName(int code);

// Index = ChannelMode 0..3.
inline constexpr int ChannelModeCount = 4;
inline const QString ChannelModeName[ChannelModeCount] = {
    QStringLiteral("Нормальный"), QStringLiteral("Тест АЦП"), QStringLiteral("Тест датчиков"),
    QStringLiteral("Тест SNR")};
// ChannelModeName[mode]; the empty text outside 0..3.
QString ChannelModeText(int mode);

// Index = bit number 0..15 of InterfaceErrors.
inline constexpr int InterfaceErrorCount = 16;
inline const QString InterfaceErrorText[InterfaceErrorCount] = {
    QStringLiteral(" - нет связи с сервером управления"),
    QStringLiteral(" - нет связи с сервером данных"),
    QStringLiteral(" - нет ответа от угломера"),
    QStringLiteral(" - ошибка в последнем обмене с регистратором"),
    QStringLiteral(" - не включено питание угломера"),
    QStringLiteral(" - ошибка при работе через мультиплексор"),
    QStringLiteral(" - ошибка считывания данных из флэш-массива"),
    QStringLiteral(" - ошибка в работе с флэш-памятью интерфейса"),
    QStringLiteral(" - ошибка выключения питания ДС"),
    QStringLiteral(" - нет связи с регистратором"),
    QStringLiteral(" - нет связи с контроллером блока питания (КБП)"),
    QStringLiteral(" - ошибки при работе с генератором"),
    QStringLiteral(" - ошибка перехода в режим ECO"),
    QStringLiteral(" - ошибка  синхронизации времени интерфейса"),
    QStringLiteral(" - ошибки в работе с датчиком давления"),
    QStringLiteral(" - ошибка инициализации режима работы интерфейса")};
// InterfaceErrorText[bit]; the empty text outside 0..15.
QString InterfaceErrorName(int bit);

// Index = bit number 0..24 of SystemErrors.
inline constexpr int SystemErrorCount = 25;
inline const QString SystemErrorText[SystemErrorCount] = {
    QStringLiteral(" - канал 0 не прошел инициализацию"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - неизвестная ошибка"),
    QStringLiteral(" - банк №0 энергонезависимой памяти данных не прошел инициализацию"),
    QStringLiteral(" - банк №1 энергонезависимой памяти данных не прошел инициализацию"),
    QStringLiteral(" - банк №2 энергонезависимой памяти данных не прошел инициализацию"),
    QStringLiteral(" - банк №3 энергонезависимой памяти данных не прошел инициализацию"),
    QStringLiteral(" - банк №0 энергонезависимой памяти данных не готов к работе (time-out)"),
    QStringLiteral(" - банк №1 энергонезависимой памяти данных не готов к работе (time-out)"),
    QStringLiteral(" - банк №2 энергонезависимой памяти данных не готов к работе (time-out)"),
    QStringLiteral(" - банк №3 энергонезависимой памяти данных не готов к работе (time-out)"),
    QStringLiteral(" - сектор №0 системной энергонезависимой памяти не прошел верификацию после записи"),
    QStringLiteral(" - сектор №1 системной энергонезависимой памяти не прошел верификацию после записи"),
    QStringLiteral(" - сектор №2 системной энергонезависимой памяти не прошел верификацию после записи"),
    QStringLiteral(" - сектор №3 системной энергонезависимой памяти не прошел верификацию после записи"),
    QStringLiteral(" - сектор №0 системной энергонезависимой памяти не закончил запись (time-out)"),
    QStringLiteral(" - сектор №1 системной энергонезависимой памяти не закончил запись (time-out)"),
    QStringLiteral(" - сектор №2 системной энергонезависимой памяти не закончил запись (time-out)"),
    QStringLiteral(" - сектор №3 системной энергонезависимой памяти не закончил запись (time-out)"),
    QStringLiteral(" - количество сбойных блоков в энергонезависимой памяти данных достигло предельного значения")};
// SystemErrorText[bit]; the empty text outside 0..24.
QString SystemErrorName(int bit);

// Index = bank 0..3.
inline constexpr int BankFailCount = 4;
inline const QString BankFailText[BankFailCount] = {
    QStringLiteral(" - сбой банка 0, тип указан ниже"),
    QStringLiteral(" - сбой банка 1, тип указан ниже"),
    QStringLiteral(" - сбой банка 2, тип указан ниже"),
    QStringLiteral(" - сбой банка 3, тип указан ниже")};
// BankFailText[bank]; the empty text outside 0..3.
QString BankFailName(int bank);

// Index = failure type 0..3.
inline constexpr int FailTypeCount = 4;
inline const QString FailTypeText[FailTypeCount] = {
    QStringLiteral(" - тип отказа: неготовность носителя на этапе инициализации"),
    QStringLiteral(" - тип отказа: неподдерживаемая архитектура носителя"),
    QStringLiteral(" - тип отказа: тайм-аут штатной операции с носителем"),
    QStringLiteral(" - тип отказа: сбой записи служебного блока")};
// FailTypeText[type]; the empty text outside 0..3.
QString FailTypeName(int type);

// GeneratorState: the whole byte 2 means tuning runs; otherwise the low nibble names the phase
// and the high nibble (GeneratorState & 0xF0) the result of the last tuning.
inline constexpr uint8_t GeneratorTuningState = 2;
inline const QString GeneratorRunningText = QStringLiteral("запущен");
// Phase word by low nibble (index 0..15); empty where the low nibble has no word.
inline const QString GeneratorPhaseWords[16] = {
    QString(), QStringLiteral("готов"), QString(), QStringLiteral("нет PPS"),
    QStringLiteral("остановлен"), QStringLiteral("завершен"), QString(), QString(),
    QString(), QString(), QString(), QString(),
    QString(), QString(), QString(), QString()};
// Result word by high nibble (index = GeneratorState >> 4); empty where the nibble has no word.
inline const QString GeneratorResultWords[16] = {
    QString(), QStringLiteral("завершен"), QStringLiteral("остановлен"),
    QStringLiteral("остановлен"), QStringLiteral("таймаут"), QStringLiteral("таймаут"),
    QStringLiteral("ошибка 1"), QStringLiteral("ошибка 2"), QStringLiteral("ошибка 3"),
    QStringLiteral("ручной"), QStringLiteral("нет PPS"), QString(),
    QString(), QString(), QString(), QStringLiteral("недопустимо")};
// Shown when neither a phase nor a result word applies (0x00, 0xB0, ...).
inline const QString GeneratorUnknownText = QStringLiteral("неизвестно");

// "запущен" for the whole byte 2, else the low nibble's word (1, 3, 4, 5), else empty.
QString GeneratorPhaseText(uint8_t generatorState);
// The high nibble's word (0x10..0xA0, 0xF0), else empty. "неизвестно" for an unlisted
// nibble is shown only when no phase word applies either: see GeneratorStateText.
QString GeneratorResultText(uint8_t generatorState);
// The station table's generator words: phase + result, or "неизвестно" when both
// are empty. 0x23 gives "нет PPSостановлен", 0 gives "неизвестно".
QString GeneratorStateText(uint8_t generatorState);

// ---------------------------------------------------------------------------------------------
// Band levels of the station filters and the chart's jump share
// ---------------------------------------------------------------------------------------------

inline constexpr float ChargeFullLevel = 99.0f;      // %, above it counts as full
inline constexpr float ChargeHighLevel = 50.0f;      // %, upper band above it
inline constexpr float ChargeLowLevel = 20.0f;       // %, low band at or below it
inline constexpr float PressureHighLevel = 101000.0f;  // Pa, upper band above it
inline constexpr float PressureLowLevel = 99000.0f;    // Pa, low band at or below it
inline constexpr float FreeMemHighLevel = 60.0f;     // %, upper band above it
inline constexpr float FreeMemLowLevel = 30.0f;      // %, low band at or below it
// Share of a chart part's value span above which a step between samples is drawn as its own point.
inline constexpr double JumpFraction = 0.2;

// ---------------------------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------------------------

// count characters of text from the 1-based position start; empty when start is past the end or
// count < 1; a start below 1 counts as 1; stops at the end of the text.
QString SubText(const QString& text, int start, int count);
// "%i"
QString IntToText(int32_t value);
// One character whose code is the byte value ("%c"): 124 gives "|", 47 gives "/".
QString CharToText(uint8_t value);
// "%lli"
QString Int64ToText(int64_t value);

// A TColor 0x00BBGGRR as a QColor; the high byte is ignored.
QColor ColorFromTColor(uint32_t bgr);

// ---------------------------------------------------------------------------------------------
// Single interface texts, grouped by the window (Part) that uses them
// ---------------------------------------------------------------------------------------------

namespace UiTexts {

// Window captions, appended to the application title.
inline const QString CaptionLogin = QStringLiteral(" - Авторизация");
inline const QString CaptionAdmin = QStringLiteral(" - Администрирование");
inline const QString CaptionSettings = QStringLiteral(" - Настройки");
inline const QString CaptionConnection = QStringLiteral(" - Соединение с Кластерами");
inline const QString CaptionMnemo = QStringLiteral(" - Мнемосхема");
inline const QString CaptionStationData = QStringLiteral(" - Управление");

// Access levels: index = level 0..3. The administration window fills the runtime
// list AccessLevelNames from these.
inline constexpr int AccessLevelCount = 4;
inline const QString AccessLevelNames[AccessLevelCount] = {
    QStringLiteral("Мнемосхема"), QStringLiteral("Оператор"), QStringLiteral("Администратор"),
    QStringLiteral("Разработчик")};
inline const QString AdminUsersHeader = QStringLiteral("Логин\nУровень");  // sg_Users header

// Connection window.
inline const QString ConnHeaderCluster = QStringLiteral("Кластер");
inline const QString ConnHeaderAddress = QStringLiteral("IP-адрес:Порт");
inline const QString ConnHeaderLink = QStringLiteral("Связь");
inline const QString ConnHeaderAccess = QStringLiteral("Доступ");
inline const QString ConnHeaderInWork = QStringLiteral("В работе");
inline const QString ConnLogAccessRequest = QStringLiteral("Запрос разрешения работы у Кластера ");
inline const QString ConnPollingStopped =
    QStringLiteral("Опрос Кластера остановлен - все Кластеры отключились.");
inline const QString ConnCountdownSuffix = QStringLiteral(" с. до перехода к мнемосхеме");

// Cluster link and access.
inline const QString LinkConnectBoxCaption = QStringLiteral("Выбрать для работы Кластер ");
inline const QString LinkLogConnected = QStringLiteral("Установлена связь с Кластером ");
inline const QString LinkLogNotConnecting = QStringLiteral("Не устанавливается связь с Кластером ");
inline const QString LinkLogDisconnected = QStringLiteral("Отсоединение от Кластера ");
inline const QString LinkLogExchangeError = QStringLiteral("Ошибка обмена с Кластером ");
inline const QString LinkLogAccessGranted = QStringLiteral("Получено разрешение работы от Кластера ");
inline const QString LinkLogAccessRefused = QStringLiteral("Получен отказ на работу с Кластером ");
inline const QString LinkLogStationFound = QStringLiteral("Обнаружена Станция ");
inline const QString LinkLogStationLost = QStringLiteral("Отсоединена Станция ");
inline const QString LinkLogClusterSuffix = QStringLiteral(", Кластер ");
inline const QString LinkGridPresent = QStringLiteral("Есть");    // "Связь"
inline const QString LinkGridNo = QStringLiteral("Нет");          // "Связь"
inline const QString LinkGridYes = QStringLiteral("Да");          // "В работе"
inline const QString LinkGridGranted = QStringLiteral("Разрешен");  // "Доступ"
inline const QString LinkGridDenied = QStringLiteral("Запрещен");   // "Доступ"

// Time service.
inline const QString TimeLogConnected =
    QStringLiteral("Установлено соединение с Синхросервером Кластера №");
inline const QString TimeLogDisconnected =
    QStringLiteral("Разорвано соединение с Синхросервером Кластера №");
inline const QString TimeLogSendFailed =
    QStringLiteral("Не могу отправить запрос времени Синхросерверу Кластера №");
inline const QString TimeLogReason = QStringLiteral(" Причина: ошибка ");
inline const QString TimeLogReasonLink = QStringLiteral("связи.");
inline const QString TimeLabelOpen = QStringLiteral(" [");
inline const QString TimeLabelNotConnected = QStringLiteral(" [не подключен]");
inline const QString TimeLabelLinkError = QStringLiteral(" [ошибка связи]");
inline const QString TimeLabelGenTuning = QStringLiteral(" [настр.ген.]");
inline const QString TimeLabelUnknown = QStringLiteral(" [время не определено]");
inline const QString TimeLabelUnknownGenTuning = QStringLiteral(" [время не опр./настр. ген.]");

// Network settings defaults.
inline const QString NetHeaderCluster = QStringLiteral("Кластер");
inline const QString NetHeaderAddress = QStringLiteral("IP-адрес");
inline const QString NetHeaderPort = QStringLiteral("Порт");
inline const QString NetHeaderMac = QStringLiteral("MAC-адрес");
inline const QString NetHeaderClient = QStringLiteral("IP клиента/порт синхр.");
inline const QString NetDefaultAddress = QStringLiteral("127.0.0.1");
inline const QString NetDefaultTimePort = QStringLiteral("13001");
inline const QString NetDefaultControlPort = QStringLiteral("151500");  // as the original writes it
inline const QString NetDefaultMac = QStringLiteral("00-00-00-00-00-00");

// Cluster panels and station pictures.
inline const QString PanelButtonShown = QStringLiteral("√ ");   // + Cluster number
inline const QString PanelButtonHidden = QStringLiteral("× ");  // + Cluster number
inline const QString PanelHintHide = QStringLiteral("Скрыть Кластер №");
inline const QString PanelHintShow = QStringLiteral("Показать Кластер №");
inline const QString PanelSelectAll = QStringLiteral("Выбрать");
inline const QString PanelStationProperties = QStringLiteral("Свойства Станции ");
inline const QString PanelStationsProperties = QStringLiteral("Свойства Станций ");
inline const QString PanelNoneSelected = QStringLiteral("Выбранных нет");
inline const QString PanelSelectedOne = QStringLiteral("Выбранная ");
inline const QString PanelSelectedMany = QStringLiteral("Выбранные ");
inline const QString AlarmLineStation = QStringLiteral("Станция ");
inline const QString AlarmLineCluster = QStringLiteral(" (Кластер ");
inline const QString CategorySelection = QStringLiteral("Выделение");
inline const QString CategoryCommands = QStringLiteral("Управление");
inline const QString CategoryClusters = QStringLiteral("Кластеры");
inline const QString AcknowledgeCaption = QStringLiteral("Квит.");
inline const QString AcknowledgeHint = QStringLiteral("Квитировать все ошибки");

// Selection by criteria.
inline const QString SelectByNumber = QStringLiteral("по номеру");
inline const QString SelectByNumberPrefix = QStringLiteral("по номеру: ");
inline const QString SelectByClock = QStringLiteral("по уходу часов");
inline const QString SelectByClockPrefix = QStringLiteral("по уходу часов: ");

// Station details and station table; generator words: GeneratorPhaseText etc.
inline const QString UnitKPa = QStringLiteral(" кПа");
inline const QString MarkOn = QStringLiteral(" вкл");
inline const QString MarkOff = QStringLiteral(" откл");
inline const QString UnitMilliAmp = QStringLiteral(" мА");
inline const QString MarkCalibration = QStringLiteral(" калибр.");
inline const QString MarkInclinometer = QStringLiteral(" угломера");
inline const QString UnitMicrosecond = QStringLiteral(" мкс");
inline const QString UnknownCodePrefix = QStringLiteral("неизв. код 0х");  // Cyrillic "х"
inline const QString StateCharging = QStringLiteral(" мА зар+ / ");
inline const QString StateNotCharging = QStringLiteral("зар- / ");
inline const QString StateRecording = QStringLiteral("рег+ / ");
inline const QString StateNotRecording = QStringLiteral("рег- / ");
inline const QString StateRecordingOther = QStringLiteral("рег! / ");
inline const QString StateRecordingUnknown = QStringLiteral("рег? / ");
inline const QString StateDownloading = QStringLiteral("скач: ");
inline const QString StateNotDownloading = QStringLiteral("скач- ");
inline const QString StateTesting = QStringLiteral(" / тест");
inline const QString StateInclinometer = QStringLiteral(" / угл");
inline const QString GeneratorFrequencyPrefix = QStringLiteral(" частота ");
inline const QString GeneratorQualityPrefix = QStringLiteral(" погреш. ");
inline const QString GeneratorTimePrefix = QStringLiteral(" время ");

// Operation choice: the channel-configuration differences appended to "e082".
inline const QString DiffChannelCount = QStringLiteral(" - число каналов\n");
inline const QString DiffPreamps = QStringLiteral(" - наличие предусилителей\n");
inline const QString DiffPreampGains = QStringLiteral(" - коэффициенты предусилителей\n");
inline const QString DiffInclinometer = QStringLiteral(" - наличие угломера\n");
// Follows the differences when stations with critical errors were left out.
inline const QString RefusedStationsHeader = QStringLiteral(
    "\nСледующие Станции не допущены к запуску, т.к. имеют критические ошибки в работе:\n");
// Simple message dialog: a channel flag byte of a station record is none of 0, 1, 0xFF.
inline const QString BadChannelDataText = QStringLiteral(
    "Ошибка в содержимом настроек каналов - Сервер прислал недостоверную информацию. Сообщите разработчикам.");

// Waiting window.
inline const QString WaitAbortedByOperator =
    QStringLiteral("Ожидание подтверждения прервано по запросу Оператора!");

// Station-data window.
inline const QString SdHeaderCluster = QStringLiteral("Кластер");
inline const QString SdHeaderStations = QStringLiteral("Станция (-и)");
inline const QString SdHeaderState = QStringLiteral("Состояние");
inline const QString SdHeaderParameter = QStringLiteral("Параметр");
inline const QString SdHeaderValue = QStringLiteral("Значение");
inline const QString SdHeaderNewValue = QStringLiteral("Новое значение");
inline const QString SdHeaderReadWrite = QStringLiteral("r/w");
inline const QString SdHeaderType = QStringLiteral("Тип");
inline const QString SdHeaderMin = QStringLiteral("Мин");
inline const QString SdHeaderMax = QStringLiteral("Макс");
inline const QString SdStatusWaiting = QStringLiteral("Ожидание подтверждения");
inline const QString SdStatusNoAnswer = QStringLiteral("Кластер не отвечает");
inline const QString SdStatusFinished = QStringLiteral("Завершено");
inline const QString SdStatusNotAllStarted = QStringLiteral("Не все запущены");
inline const QString SdStatusNotAllStopped = QStringLiteral("Не все остановлены");
inline const QString SdStatusNotAllErased = QStringLiteral("Не все очистили память");
inline const QString SdStatusOperationDone = QStringLiteral("Операция завершена");
inline const QString SdStatusNotAllStations =
    QStringLiteral("Операция выполнена не всеми Станциями (см. лог)");

// Subsystem parameters.
inline const QString ParamAdcDigitValue = QStringLiteral("ADCdigitValue");
inline const QString ParamTableMarker = QStringLiteral("Введите символ >");
inline const QString ParamBadBlocksCaption = QStringLiteral("Таблица сбойных блоков");
inline const QString ParamInputError = QStringLiteral(" - ошибка ввода\n");
inline const QString ParamBelowMin = QStringLiteral(" - меньше минимума\n");
inline const QString ParamAboveMax = QStringLiteral(" - больше максимума\n");
inline const QString ParamWritten = QStringLiteral("Данные подсистемы успешно записаны в Станцию!");

// Catalogue, error list and charts.
inline const QString CatalogueFileDeleted = QStringLiteral("Файл удален");
inline const QString ErrorListInterface =
    QStringLiteral("Ошибки работы Станции (передает Интерфейс):");
inline const QString ErrorListSystem = QStringLiteral("Системные ошибки (передает Регистратор):");
inline const QString ErrorListNone = QStringLiteral(" - отсутствуют");
inline const QString ChartMergePrefix = QStringLiteral("Усред.: ");

}  // namespace UiTexts
