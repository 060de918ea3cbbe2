#pragma once

namespace quorvik1 {

// The fixed texts of the Info dialog. The version and its date belong to the
// dialog, not to the build: they stay as they are whatever the package says.
inline constexpr const char* kInfoCaption = "Info";
inline constexpr const char* kProgramTitle = "Quorvik-1 CW Telemetry Decoder";
inline constexpr const char* kAuthorCallSign = "Harnox";
inline constexpr const char* kVersionLine = "Version 0.2    (05 June 2017)";
inline constexpr const char* kHomepageCaption = "Homepage:";
inline constexpr const char* kHomepage = "quorvik1.example.org";
inline constexpr const char* kEmailCaption = "e-mail:";
inline constexpr const char* kEmail = "harnox@example.org";
inline constexpr const char* kDisclaimer =
    "THIS PROGRAM IS A FREE AID FOR RADIO AMATEURS AND STUDENTS WHO LISTEN TO THE QUORVIK-1 "
    "BEACON. IT IS GIVEN AS IS, WITH NO PROMISE OF ANY KIND, STATED OR IMPLIED: NOT THAT IT "
    "WORKS, NOT THAT THE VALUES IT DECODES ARE RIGHT, AND NOT THAT IT SUITS ANY TASK. YOU USE "
    "IT AT YOUR OWN RISK. THE AUTHOR AND THE QUORVIK-1 TEAM ARE NOT LIABLE FOR ANY LOSS OR "
    "HARM, DIRECT OR INDIRECT, THAT COMES FROM USING THIS PROGRAM OR FROM TRUSTING WHAT IT "
    "SHOWS, EVEN IF TOLD THAT SUCH A LOSS COULD HAPPEN.";

}  // namespace quorvik1
