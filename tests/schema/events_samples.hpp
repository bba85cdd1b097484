// Sample messages of the event theme in the exact form the writers give
// them, shared by the event tests and the description exchange: events with
// a record, a number and a text as payload, without payload, their lists,
// and the eleven operations.
#pragma once

#include <string>
#include <vector>

#include "tests/schema/blades_samples.hpp"
#include "tests/schema/theme_samples.hpp"

namespace events {

using namespace theme;

inline const std::string blade_status_event =
    el("event", "EVENT_BLADE_STATUS") + el("eventTimeStamp", "2026-05-01T08:00:00Z") + el("queueSize", "2") +
    el("bladeStatus", blades::blade_status) +
    extra("source", "bay 3");
inline const std::string flash_event = el("event", "EVENT_FLASH_PROGRESS") +
                                       el("eventTimeStamp", "2026-05-01T08:01:00Z") + el("queueSize", "1") +
                                       el("numValue", "42");
inline const std::string text_event = el("event", "EVENT_KREL_ERS_STATUS") +
                                      el("eventTimeStamp", "2026-05-01T08:02:00Z") + el("queueSize", "0") +
                                      el("message", "Registered &amp; ready");
inline const std::string plain_event =
    el("event", "EVENT_HEARTBEAT") + el("eventTimeStamp", "2026-05-01T08:03:00Z") + el("queueSize", "0");
inline const std::string events_list = el("eventInfo", blade_status_event) + el("eventInfo", flash_event) +
                                       el("eventInfo", text_event);
inline const std::string plain_list =
    el("eventInfoWithoutPayload", plain_event) + el("eventInfoWithoutPayload", plain_event + extra("n", "2"));

inline std::string fetch(const char *op, bool ex = false)
{
    return el(op, el("pid", "5") + el("waitTilEventHappens", "true") + el("lcdEvents", "false") +
                      (ex ? el("krelFwVersion", "4.20") : std::string()));
}

inline const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        {"subscribeForEvents", el("subscribeForEvents", ""), el("eventPid", el("pid", "5")),
         THEME_CODEC(vekr__subscribeForEvents), THEME_CODEC(_vekr__eventPid), {}, {}},
        THEME_SET(unSubscribeForEvents, el("pid", "5")),
        THEME_SET(generateHeartbeat, el("pid", "5")),
        THEME_OP(getEvent, fetch("getEvent"), el("getEventResponse", el("eventInfo", blade_status_event)), {}, {}),
        THEME_OP(getEventWithoutPayload, fetch("getEventWithoutPayload"),
                 el("getEventWithoutPayloadResponse", el("eventInfoWithoutPayload", plain_event)), {}, {}),
        THEME_OP(getAllEvents, fetch("getAllEvents"),
                 el("getAllEventsResponse", el("eventInfoArray", events_list)), {}, {}),
        THEME_OP(getAllEventsWithoutPayload, fetch("getAllEventsWithoutPayload"),
                 el("getAllEventsWithoutPayloadResponse", el("eventInfoWithoutPayloadArray", plain_list)), {}, {}),
        THEME_OP(getEventEx, fetch("getEventEx", true), el("getEventExResponse", el("eventInfo", flash_event)), {},
                 {}),
        THEME_OP(getEventWithoutPayloadEx, fetch("getEventWithoutPayloadEx", true),
                 el("getEventWithoutPayloadExResponse", el("eventInfoWithoutPayload", plain_event)), {}, {}),
        THEME_OP(getAllEventsEx, fetch("getAllEventsEx", true),
                 el("getAllEventsExResponse", el("eventInfoArray", events_list)), {}, {}),
        THEME_OP(getAllEventsWithoutPayloadEx, fetch("getAllEventsWithoutPayloadEx", true),
                 el("getAllEventsWithoutPayloadExResponse", el("eventInfoWithoutPayloadArray", plain_list)), {},
                 {}),
    };
    return ops;
}

} // namespace events
