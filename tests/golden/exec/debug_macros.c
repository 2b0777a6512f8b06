/* The debugger options reach every compile as macros: without a project
   the default project's. */
main()
{
   printf("%d %d %d %d %d\n", _DK_ENABLE_BREAKPOINTS_, _DK_ENABLE_ASMSINGLESTEP_, _DK_ENABLE_WATCHEXPRESSIONS_,
          _DK_MAX_BREAKPOINTS_, _DK_MAX_WATCHES_);
#if _DK_ENABLE_WATCHEXPRESSIONS_
   printf("watch expressions on\n");
#endif
}
