#pragma once

#include "OnboardingTestSupport.h"

#include "FixtureServer.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <string>

// The assistant in a private home whose place search is the real one, answered by the loopback
// server: "Berlin" finds Berlin, "Bern" Bern before Berlin, "Ber" Berlin before Bern, and any
// other name nothing. Time moves by hand.
class PlaceSearchTest : public ::testing::Test {
protected:
    PlaceSearchTest()
    {
        home.setHosts({{"openMeteoGeocoding", server.baseUrl()}});
        server.route("/v1/search", [](const FixtureServer::Request& request) {
            FixtureServer::Response answer;
            answer.body = placesFor(request.param("name"));
            return answer;
        });
    }

    static std::string placesFor(const std::string& name)
    {
        const std::string berlin = R"({"id": 2950159, "name": "Berlin", "latitude": 52.52437,
            "longitude": 13.41053, "country": "Germany", "admin1": "Land Berlin"})";
        const std::string bern = R"({"id": 2661552, "name": "Bern", "latitude": 46.94809,
            "longitude": 7.44744, "country": "Switzerland", "admin1": "Bern"})";
        if (name == "Berlin")
            return R"({"results": [)" + berlin + "]}";
        if (name == "Bern")
            return R"({"results": [)" + bern + "," + berlin + "]}";
        if (name == "Ber")
            return R"({"results": [)" + berlin + "," + bern + "]}";
        return R"({"results": []})";
    }

    // The searches go to the server; the delays stay with the test.
    OnboardingSearchHooks hooks()
    {
        OnboardingSearchHooks h = loop.hooks();
        h.search = OnboardingSearchHooks::standard().search;
        return h;
    }

    TempHome home;
    FixtureServer server;
    ManualLoop loop;
};
