#include "wevlin/webcontrols/BridgePolicy.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Com::Velmora::TAVO::Wevlin::WebControls::BridgePolicy;

TEST(BridgePolicyTest, OriginOfWritesSchemeHostAndPortAsBrowsersDo) {
  EXPECT_EQ(BridgePolicy::OriginOf("http://127.0.0.1:8080/a/b.html?q=1#x"),
            "http://127.0.0.1:8080");
  EXPECT_EQ(BridgePolicy::OriginOf("HTTPS://Example.TEST/path"), "https://example.test");
  EXPECT_EQ(BridgePolicy::OriginOf("https://example.test:443/"), "https://example.test");
  EXPECT_EQ(BridgePolicy::OriginOf("http://example.test:80"), "http://example.test");
  EXPECT_EQ(BridgePolicy::OriginOf("http://example.test:0080/"), "http://example.test");
  EXPECT_EQ(BridgePolicy::OriginOf("http://user:secret@example.test:81/"),
            "http://example.test:81");
  EXPECT_EQ(BridgePolicy::OriginOf("http://[::1]:9000/x"), "http://[::1]:9000");
  EXPECT_EQ(BridgePolicy::OriginOf("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
}

TEST(BridgePolicyTest, OriginOfAFileUrlIsFile) {
  EXPECT_EQ(BridgePolicy::OriginOf("file:///home/user/page.html"), "file://");
  EXPECT_EQ(BridgePolicy::OriginOf("FILE:///x"), "file://");
}

TEST(BridgePolicyTest, OriginOfEveryOtherUrlIsOpaque) {
  for (const std::string url :
       {"data:text/html,<p>hi</p>", "about:blank", "about:srcdoc", "blob:http://a.test/1",
        "javascript:alert(1)", "not a url", "", ":x", "http://", "http://host:8x/",
        "chrome://crash", "ht tp://a.test/"}) {
    EXPECT_EQ(BridgePolicy::OriginOf(url), "null") << url;
  }
}

TEST(BridgePolicyTest, DefaultAllowsTheTopFrameOfTheNavigatedOriginOnly) {
  const BridgePolicy policy;
  EXPECT_FALSE(policy.AllowsAnyOrigin());
  EXPECT_FALSE(policy.AllowsSubframes());
  EXPECT_TRUE(policy.AllowedOrigins().empty());
  EXPECT_TRUE(policy.Allows("http://a.test", true, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://a.test", false, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://b.test", true, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://a.test:8080", true, "http://a.test"));
  EXPECT_TRUE(policy.Allows("file://", true, "file://"));
  EXPECT_FALSE(policy.Allows("file://", true, ""));
}

TEST(BridgePolicyTest, OpaqueOriginsAreNeverAllowedUnlessEveryOriginIs) {
  BridgePolicy policy;
  policy.AllowOrigin("null").AllowOrigin("data:text/html,x").AllowSubframes();
  EXPECT_TRUE(policy.AllowedOrigins().empty());
  EXPECT_FALSE(policy.Allows("null", true, "null"));
  EXPECT_FALSE(policy.Allows("", true, ""));
  policy.AllowAnyOrigin();
  EXPECT_TRUE(policy.Allows("null", true, "http://a.test"));
  EXPECT_TRUE(policy.Allows("null", false, "http://a.test"));
}

TEST(BridgePolicyTest, AllowOriginAddsNormalisedOriginsOnce) {
  BridgePolicy policy;
  policy.AllowOrigin("HTTP://B.test:80/page")
      .AllowOrigin("http://b.test")
      .AllowOrigin("https://c.test:8443");
  EXPECT_EQ(policy.AllowedOrigins(),
            (std::vector<std::string>{"http://b.test", "https://c.test:8443"}));
  EXPECT_TRUE(policy.Allows("http://b.test", true, "http://a.test"));
  EXPECT_TRUE(policy.Allows("https://c.test:8443", true, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://b.test", false, "http://a.test"));
}

TEST(BridgePolicyTest, SubframesNeedBothTheirSwitchAndAnAllowedOrigin) {
  BridgePolicy policy;
  policy.AllowSubframes();
  EXPECT_TRUE(policy.Allows("http://a.test", false, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://b.test", false, "http://a.test"));
  policy.AllowSubframes(false);
  EXPECT_FALSE(policy.Allows("http://a.test", false, "http://a.test"));
}

TEST(BridgePolicyTest, AllowAnyOriginStillKeepsFramesOutByDefault) {
  BridgePolicy policy;
  policy.AllowAnyOrigin();
  EXPECT_TRUE(policy.Allows("http://anything.test", true, "http://a.test"));
  EXPECT_FALSE(policy.Allows("http://anything.test", false, "http://a.test"));
}

}  // namespace
