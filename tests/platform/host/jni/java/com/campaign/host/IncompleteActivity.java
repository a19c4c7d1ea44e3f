package com.campaign.host;

/**
 * An activity of an older host build: it lacks most of the bridge's methods and declares
 * changeState with a string, so the bridge's calls to them find no method of that signature.
 */
public class IncompleteActivity {
  public String getChannel() {
    return "legacy";
  }

  public void changeState(String state) {
    throw new AssertionError("the bridge never calls changeState(String)");
  }
}
