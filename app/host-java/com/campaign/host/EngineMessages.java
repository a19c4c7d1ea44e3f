package com.campaign.host;

/**
 * The game's message queue as Java reaches it: a message to a named scene object, queued by the
 * engine and delivered on the game thread between frames. The game binds the native method when
 * its host bridge starts; until then a call fails with UnsatisfiedLinkError.
 */
public final class EngineMessages {
  private EngineMessages() {}

  /** Queues `methodName(argument)` for the scene object named `objectName`. */
  public static native void sendMessage(String objectName, String methodName, String argument);
}
