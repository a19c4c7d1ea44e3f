package com.campaign.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A host activity of our own for tests and the headless runner: the sixteen methods the game's
 * bridge calls, answering what its test set, keeping a record of every call, and reporting a
 * watched video by sending "RewardSuccess" into the message queue of the engine whose bridge
 * called it.
 *
 * <p>The answers, the record and the failures are static, so the test sets them once however
 * many activity objects it swaps into {@link HostPlayer#currentActivity}; each record names the
 * activity that served the call. The message queue is the activity's own: the bridge hands it
 * over ({@link #setEngineMessages}), so two games on two activities each hear only their own
 * reports.
 */
public class HostActivity {
  /** One call as the activity received it. */
  private static final class Call {
    final String method;
    final Object argument; // an Integer for an int, a String (or null) for a string, else null
    final String activity;

    Call(String method, Object argument, String activity) {
      this.method = method;
      this.argument = argument;
      this.activity = activity;
    }
  }

  private static int status;
  private static boolean adProj;
  private static boolean reward;
  private static int plan;
  private static String channel;
  private static int age;
  private static String rewardObject;
  private static boolean reportOnOpen;
  private static final Map<String, String> failures = new HashMap<>();
  private static final List<Call> calls = new ArrayList<>();

  static {
    reset();
  }

  private final String name;
  private volatile EngineMessages messages; // reports may come from threads of the host's own

  public HostActivity() {
    this("activity");
  }

  public HostActivity(String name) {
    this.name = name;
  }

  // ---- the bridge's methods ----

  public int getStatus() {
    enter("getStatus", null);
    return status;
  }

  public boolean getAdProj() {
    enter("getAdProj", null);
    return adProj;
  }

  public boolean getReward() {
    enter("getReward", null);
    return reward;
  }

  public String getChannel() {
    enter("getChannel", null);
    return channel;
  }

  public int getAge() {
    enter("getAge", null);
    return age;
  }

  public int getPlan() {
    enter("getPlan", null);
    return plan;
  }

  public void exit() {
    enter("exit", null);
  }

  public void clickAge() {
    enter("clickAge", null);
  }

  public void moreGame() {
    enter("moreGame", null);
  }

  public void clickYS() {
    enter("clickYS", null);
  }

  public void openVideo() {
    enter("openVideo", null);
    if (reportOnOpen) reportWatchedVideo();
  }

  public void changeState(int num) {
    enter("changeState", Integer.valueOf(num));
  }

  public void showTip(String s) {
    enter("showTip", s);
  }

  public void wuchu() {
    enter("wuchu", null);
  }

  public void openNativeIcon() {
    enter("openNativeIcon", null);
  }

  public void closeNativeIcon() {
    enter("closeNativeIcon", null);
  }

  /** Called by the game's bridge, not a bridge method: not recorded. */
  public void setEngineMessages(EngineMessages messages) {
    this.messages = messages;
  }

  /** Reports a watched video into the queue of the engine this activity was handed. */
  public void reportWatchedVideo() {
    EngineMessages m = messages;
    if (m == null)
      throw new IllegalStateException("reportWatchedVideo: no game engine has called " + name);
    m.sendMessage(rewardObject, "RewardSuccess", "");
  }

  private void enter(String method, Object argument) {
    calls.add(new Call(method, argument, name));
    String failure = failures.get(method);
    if (failure != null) throw new IllegalStateException(failure);
  }

  // ---- the test's side ----

  /** Puts a new activity named `name` where the bridge looks for it, and returns it. */
  public static HostActivity install(String name) {
    HostActivity activity = new HostActivity(name);
    HostPlayer.currentActivity = activity;
    return activity;
  }

  /** Back to the answers of a new host, with no record, failure or installed activity. */
  public static void reset() {
    status = 0;
    adProj = false;
    reward = false;
    plan = 0;
    channel = "scripted";
    age = 18;
    rewardObject = "RewardNode";
    reportOnOpen = false;
    failures.clear();
    calls.clear();
    HostPlayer.currentActivity = null;
  }

  public static void setStatus(int value) {
    status = value;
  }

  public static void setAdProj(boolean value) {
    adProj = value;
  }

  public static void setReward(boolean value) {
    reward = value;
  }

  public static void setPlan(int value) {
    plan = value;
  }

  /** A null channel is answered as a Java null. */
  public static void setChannel(String value) {
    channel = value;
  }

  public static void setAge(int value) {
    age = value;
  }

  /** The scene object that receives "RewardSuccess". */
  public static void setRewardObject(String objectName) {
    rewardObject = objectName;
  }

  /** Whether openVideo reports the video watched before it returns. */
  public static void setReportOnOpen(boolean value) {
    reportOnOpen = value;
  }

  /** From now on `method` throws an IllegalStateException with `message`; null: it stops. */
  public static void failWith(String method, String message) {
    if (message == null) failures.remove(method);
    else failures.put(method, message);
  }

  /** The activity installed in {@link HostPlayer#currentActivity}. */
  private static HostActivity installed() {
    Object current = HostPlayer.currentActivity;
    if (current instanceof HostActivity) return (HostActivity) current;
    throw new IllegalStateException("no HostActivity is installed in HostPlayer.currentActivity");
  }

  /** The installed activity reports a watched video. */
  public static void reportVideo() {
    installed().reportWatchedVideo();
  }

  /** Reports a video from a thread of its own; returns what that thread threw, or null. */
  public static String reportVideoFromAnotherThread() throws InterruptedException {
    final HostActivity activity = installed();
    final Throwable[] thrown = new Throwable[1];
    Thread reporter =
        new Thread(
            () -> {
              try {
                activity.reportWatchedVideo();
              } catch (Throwable t) {
                thrown[0] = t;
              }
            });
    reporter.start();
    reporter.join();
    return thrown[0] == null ? null : thrown[0].toString();
  }

  public static int callCount() {
    return calls.size();
  }

  public static int countCalls(String method) {
    int n = 0;
    for (Call c : calls) if (c.method.equals(method)) ++n;
    return n;
  }

  public static String callMethod(int index) {
    return calls.get(index).method;
  }

  public static Object callArgument(int index) {
    return calls.get(index).argument;
  }

  public static String callActivity(int index) {
    return calls.get(index).activity;
  }

  public static void clearCalls() {
    calls.clear();
  }
}
