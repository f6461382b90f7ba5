/*
 * Translates a numeric status code into English text by looking it up in one fixed table. Negative
 * codes report problems, while positive ones report steps and states, among them 33 for a failed
 * download, so the sign alone does not tell success from failure. The numbering has gaps, such as
 * 0 and 14 to 30, and a code that falls in one gets the fallback text.
 */
#include "components/gateway_client/status_code_text.h"

#include <map>

namespace Portway {

// The table is built on the first call and is const afterwards. Since several enumerations share
// its keys, a number can have just one text: if a new entry repeats an existing code, the map
// keeps a single entry for it and the compiler need not complain, so check that a number is free
// before adding it. The values point to string literals, which live as long as the program, and
// the caller receives its own std::string copy.
std::string StatusCodeText(std::int32_t StatusCode) {
    // One table serves three enumerations: 31..33 read as download-query
    // states, 34..39 as tracing progress, 40..42 and -50..-57 as download codes.
    static const std::map<std::int32_t, const char*> texts = {
        {1, "Query Added To Queue"},
        {2, "Query Has Been Sent Waiting For Acknowledge"},
        {3, "Query Acknowledged"},
        {10, "Socket Connecting"},
        {11, "Authenticating User Access"},
        {12, "Gateway Access Authorization Granted"},
        {13, "Connection To Gateway Established Successfully"},
        {31, "Download State: Complete"},
        {32, "Download State: Downloading To Device"},
        {33, "Download State: Download Failed"},
        {34, "Tracing Service Is Checking If The Gateway Is On-Line"},
        {35, "Tracing Service Is Issuing A Wakeup Call To Gateway"},
        {36, "Modem Server Is Dialing To Gateway"},
        {37, "Waiting For Gateway To Authorize Access"},
        {38, "Waiting For Gateway To Come Online"},
        {39, "Tracing Service Located Gateway"},
        {40, "Download Initialization Done"},
        {41, "Download Complete"},
        {42, "Block Acknowledged"},
        {80, "Connecting To Gateway"},
        {81, "Authorizing User Access To Gateway"},
        {-10, "Socket Rejected"},
        {-11, "Connection Timeout"},
        {-12, "Failed To Connect To Nexora Main Router"},
        {-13, "Tracing Service Received A Currupted Block"},
        {-31, "Connection To Nexora Gateway Tracing Service Failed - Please Try Again"},
        {-33, "Tracing Service Unable To Connect To Database"},
        {-34, "Tracing Service:No IP Is Specified For A Static Gateway"},
        {-35, "Tracing Service:Unknown Username Or Password"},
        {-36, "Tracing Service:Gateway Phone Number Not Specified"},
        {-37, "Tracing Service:Specified Owner Is Not Available"},
        {-38, "Tracing Service:Static IP Points To The Wrong Gateway"},
        {-39, "Gateway Failed To Connect Back To Tracing Service"},
        {-40, "Tracing Service Was Unable To Locate Static Gateway On The Web"},
        {-41, "Tracing Service Was Unable To Locate Dynamic Gateway On The Web"},
        {-42, "Modem Server Is Unable To Dial To Gateway Since The Gateway's Line is Busy"},
        {-43, "Tracing Service:Specified Gateway Phone Number Is Invalid"},
        {-44, "No Modem Server Is Available To Perform A Wakeup Call"},
        {-45, "Modem Server:Wakeup Target Attempted To Synchronize Modems"},
        {-46, "Unspecified Error Occurred While Attempting To Call Gateway"},
        {-47, "Gateway Tracer: Unable To Connect To Messaeg Router"},
        {-48, "Modem Server (Wake up Service) Doesn't Acknowledge Request"},
        {-49, "Gateway Failed To Log Into The System"},
        {-50, "Download Not Initialized With Gateway"},
        {-51, "Download Failed"},
        {-52, "Download Block Failed"},
        {-53, "Incorrect File Number"},
        {-54, "Incorrect Block Number"},
        {-55, "Block Check Sum Error"},
        {-56, "Blcok Acknowledge Timeout"},
        {-57, "Download Failure Due To Socket Termination"},
        {-65, "Query Failure Due To Socket Termination"},
        {-66, "Query Database Execution Timeout (DBSP)"},
        {-67, "Database Connection Failed (DBSP)"},
        {-68, "Query Execution Error (DBSP)"},
        {-69, "DB Proxy Query Acknowledge Timeout"},
        {-70, "Invalid Username Or Password (DBSP)"},
        {-71, "Currupted Block (DBSP/NXR)"},
        {-80, "Failed To Connect Gateway"},
        {-81, "Socket Send Failed Due To Socket Termination"},
    };
    // A look-up with find leaves the table as it is; operator[] would not compile on a const map,
    // and on a mutable one it would add a null text for each unknown code.
    auto it = texts.find(StatusCode);
    // The end test has to come first, as an end iterator has no entry to read. Code -57 is found
    // and gives its download text, while 0 and 14 take the fallback.
    return it == texts.end() ? "Invalid Status Code" : it->second;
}

}  // namespace Portway
